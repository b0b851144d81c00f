#include "mainapp/window/maincaption.h"
#include <QFileInfo>
#include <QRegularExpression>

MainCaption::Output MainCaption::build(const Input& in)
{
    QString caption;
    if (in.musterfall && in.fileName.isEmpty()) {
        caption += QStringLiteral("Musterfall");
    } else {
        const bool namesCase = (!in.backstageActive && in.secondLine) || (in.firstLine && !in.fileName.isEmpty());
        if (!namesCase) {
            if (in.backstageActive && in.programKind == 17 && (!in.hasParameter || in.parameterMode == 0x80000000ul))
                caption += QStringLiteral("Fendralix");
        } else if (in.fileName.isEmpty()) {
            if (in.planspiel)
                caption += QStringLiteral(" (Änderungsmodus)");
        } else {
            if (in.cloudCase)
                caption += QFileInfo(in.cloudName).completeBaseName();
            else if (in.testFlag4)
                caption += QStringLiteral("(TF4) ") + QFileInfo(in.fileName).absoluteFilePath();
            else
                caption += QFileInfo(in.fileName).completeBaseName();
            if (in.restored)
                caption += QStringLiteral(" (Wiederhergestellt)");
            if (in.writeProtected)
                caption += QStringLiteral(" (Schreibgeschützt)");
        }
    }
    caption += (!in.fileName.isEmpty() || in.musterfall) ? QStringLiteral(" - ") : QStringLiteral(" ");

    Output out;
    if (in.frameless)
        out.titlebarProgramName = in.semiboldStart + in.programName + QStringLiteral("</strong>");
    else
        caption += in.programName;
    out.titlebarText = caption;
    out.windowTitle = QString(caption).remove(QRegularExpression(QStringLiteral("<[^>]+>")));
    return out;
}

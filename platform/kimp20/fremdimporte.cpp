#include "fremdimporte.h"
#include "qorservices512/message.h"

namespace {
void record(QWidget* parent, const QString& line)
{
    rs_fremdimportCalls() << line;
    QorServices::Message::notAvailable(parent);
}
} // namespace

QStringList& rs_fremdimportCalls()
{
    static QStringList calls;
    return calls;
}

int HvWizzardDlg::start(QWidget* parent, HVImportArt art)
{
    record(parent, QStringLiteral("HvWizzardDlg %1").arg(int(art)));
    return 0;
}

int rs_xmlFormularImport(unsigned long kind, const QString&, const QString& title, const QString&,
                         XmlFormularImportAssi_::ImportSourceType source)
{
    record(nullptr, QStringLiteral("rs_xmlFormularImport %1 %2 %3").arg(kind).arg(int(source)).arg(title));
    return 0;
}

int rs_ElsterXmlImport(int kind, const QString& path)
{
    record(nullptr, QStringLiteral("rs_ElsterXmlImport %1 %2").arg(kind).arg(path).trimmed());
    return 0;
}

void importZMM2EST() { record(nullptr, QStringLiteral("importZMM2EST")); }
void importZMZ2EST() { record(nullptr, QStringLiteral("importZMZ2EST")); }

int importEST2Investitionsplanung(const QString& path)
{
    record(nullptr, QStringLiteral("importEST2Investitionsplanung ") + path);
    return 1;
}

int rs_eurimport(unsigned long mode, int flag, const QString& dlgPath)
{
    record(nullptr, QStringLiteral("rs_eurimport 0x%1 %2 %3").arg(mode, 0, 16).arg(flag).arg(dlgPath).trimmed());
    return 0;
}

int rs_eurTeilimportAssi()
{
    record(nullptr, QStringLiteral("rs_eurTeilimportAssi"));
    return 0;
}

int rs_importFabu(bool flag)
{
    record(nullptr, QStringLiteral("rs_importFabu %1").arg(flag ? 1 : 0));
    return 0;
}

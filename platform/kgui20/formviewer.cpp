#include "formviewer.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace QOR {
QList<FormViewer::Shown>& FormViewer::shown()
{
    static QList<Shown> s;
    return s;
}

int& FormViewer::elsterShows()
{
    static int n = 0;
    return n;
}

void FormViewer::showElster()
{
    ++elsterShows();
    QorServices::Message::message(nullptr, QStringLiteral("ELSTER-Vorschau"),
                                  QStringLiteral("Die Vorschau zeigt die Erklärung so, wie sie an das Finanzamt übermittelt wird."));
}

void FormViewer::showGenericPreview(QWidget* parent, const QString& title, const PdfDokumentList& documents, int, bool,
                                    bool, void*, int)
{
    Shown s;
    s.title = title;
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    for (const PdfDokument& d : documents) {
        const QFileInfo info(d.file());
        s.titles << d.getTitel(0);
        s.sizes << (info.exists() ? info.size() : -1);
        list->addItem(d.getTitel(0));
    }
    shown() << s;
    QorServices::execDialog(&dialog, title);
}
} // namespace QOR

rsFormularPreview::rsFormularPreview(QWidget* parent, rsFviewTreeNode*, void*, int viewerType, bool)
    : QWidget(parent, Qt::Window), m_app(new QWidget(this)), m_viewerType(viewerType)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("rsFormularPreview"));
    m_app->setObjectName(QStringLiteral("formApp"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_app);
}

void rsFormularPreview::setDocuments(const PdfDokumentList& documents, int, const QString&)
{
    m_documents = documents;
    auto* layout = new QVBoxLayout(m_app);
    auto* list = new QListWidget(m_app);
    for (const PdfDokument& d : documents)
        list->addItem(d.getTitel(0));
    layout->addWidget(list);
}

namespace {
int& previewAnswer()
{
    static int a = -1;
    return a;
}
} // namespace

void qorElsterTaxGui::setPreviewAnswer(int answer) { previewAnswer() = answer; }

QList<qorElsterTaxGui::Call>& qorElsterTaxGui::calls()
{
    static QList<Call> c;
    return c;
}

bool qorElsterTaxGui::preview(const qorElsterJahresvezaveData& data, int viewerType)
{
    Call c{data.owner, data.authenticated, data.second, data.both, data.bescheidRueck, viewerType, {}, {}};
    if (data.tree) {
        for (const rsFviewTreeNode::Page& p : data.tree->pages)
            if (p.selected)
                c.pages << p.id;
        c.treeOps = data.tree->ops;
    }
    calls() << c;
    if (previewAnswer() >= 0)
        return previewAnswer() != 0;
    if (c.pages.isEmpty())
        return false;
    QorServices::Message::message(m_parent, QStringLiteral("ELSTER-Vorschau"),
                                  QStringLiteral("Die Vorschau umfasst %1 Seiten der Erklärung.").arg(c.pages.size()));
    return true;
}

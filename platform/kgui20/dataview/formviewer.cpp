#include "kgui20/elster/qorelstertaxgui.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/dataview/formviewer.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

PdfDokument::PdfDokument(const QString& file, int, int owner, int) : m_file(file), m_owner(owner)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        m_data = f.readAll();
}

namespace QOR {

QList<FormViewer::Shown>& FormViewer::shown()
{
    static QList<Shown> s;
    return s;
}

void FormViewer::clearShown() { shown().clear(); }

int& FormViewer::elsterShows()
{
    static int n = 0;
    return n;
}

void FormViewer::showElster()
{
    ++elsterShows();
    // The taxpayer's return, or both spouses' when they file together.
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    qorElsterTaxGui::zeigeVorschau(nullptr, pn && pn->getBeideErklaerungenAbgabe() ? 1 : 3, false);
}

void FormViewer::showGenericPreview(QWidget*, const QString& title, const QList<Anlage>& pages, int selectMode, bool, bool,
                                    bool* printed, int)
{
    if (printed)
        *printed = false;
    Shown s;
    s.title = title;
    s.pages = pages;
    s.selectMode = selectMode;
    shown().append(s);
}

void FormViewer::showGenericPreview(QWidget* parent, const QString& title, const PdfDokumentList& documents, int selectMode,
                                    bool, bool, bool* printed, int)
{
    if (printed)
        *printed = false;
    Shown s;
    s.title = title;
    s.selectMode = selectMode;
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

rsFormularPreview::rsFormularPreview(QWidget* parent, int viewerType) : QWidget(parent, Qt::Window), m_viewerType(viewerType)
{
    init();
}

rsFormularPreview::rsFormularPreview(QWidget* parent, rsFviewTreeNode*, void*, int viewerType, bool)
    : QWidget(parent, Qt::Window), m_viewerType(viewerType)
{
    init();
}

void rsFormularPreview::init()
{
    setObjectName(QStringLiteral("rsFormularPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_app = new QWidget(this);
    m_app->setObjectName(QStringLiteral("formApp"));
    layout->addWidget(m_app);
    m_view = new QTextBrowser(this);
    m_view->hide();   // only form pages use it
    layout->addWidget(m_view, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
    // A page needs room: its own size, inside the screen, over the window it belongs to.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(QSize(760, 860).boundedTo(avail.size() * 9 / 10));
    QRect r(QPoint(), size());
    r.moveCenter(parentWidget() ? parentWidget()->window()->frameGeometry().center() : avail.center());
    r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width())));
    r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height())));
    move(r.topLeft());
}

void rsFormularPreview::setPages(const QList<Anlage>& pages)
{
    m_pages = pages;
    // Each page as a printable document: its title, then its print text.
    QString html;
    for (const Anlage& a : pages) {
        html += QStringLiteral("<h3>") + a.titel(0).toHtmlEscaped() + QStringLiteral("</h3>");
        if (!a.text().isEmpty())
            html += zPrintString::toHtml(a.text());
    }
    m_view->setHtml(html);
    m_view->show();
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

#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class Varlist;
class QTextBrowser;

namespace VarlistTreeWidget {
// One list the dialog shows: the list (not owned; it must outlive the dialog), the framework's
// flags (unused here), its heading and whether it is shown opened.
struct VarlistTreeWidgetRoot
{
    VarlistTreeWidgetRoot(const Varlist* list, int flags, const QString& name, bool expanded)
        : list(list), flags(flags), name(name), expanded(expanded)
    {
    }
    const Varlist* list;
    int flags;
    QString name;
    bool expanded;
};
} // namespace VarlistTreeWidget

// Every variable of some variable lists as one HTML page: a heading per list and a table of
// name, type and value (sorted by name when sorted is set).
class VarlistHtmlDlg : public QDialog
{
    Q_OBJECT
public:
    VarlistHtmlDlg(const QList<VarlistTreeWidget::VarlistTreeWidgetRoot>& roots, QWidget* parent, bool sorted);
    QString html() const { return m_html; }

private:
    QString m_html;
    QTextBrowser* m_browser;
};

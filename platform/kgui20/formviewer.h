#pragma once
#include "identifikator.h"
#include "rsfviewtreenode.h"
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class FormularTypeBase;

// A PDF document for a preview: its file and three titles (index 0 the shown one).
class PdfDokument
{
public:
    PdfDokument(const QString& file, int, int owner, int) : m_file(file), m_owner(owner) {}
    QString file() const { return m_file; }
    int owner() const { return m_owner; }
    void setTitel(int index, const QString& title)
    {
        if (index >= 0 && index < 3)
            m_titles[index] = title;
    }
    QString getTitel(int index) const { return index >= 0 && index < 3 ? m_titles[index] : QString(); }

private:
    QString m_file;
    int m_owner;
    QString m_titles[3];
};
using PdfDokumentList = QList<PdfDokument>;

namespace QOR {
// The framework's new form viewer.
class FormViewer
{
public:
    // The ELSTER preview of the annual return.
    static void showElster();
    // A modal preview of documents (run through the interaction seam). What it showed is kept:
    // the title, each document's title and the size its file had while shown (-1: missing).
    static void showGenericPreview(QWidget* parent, const QString& title, const PdfDokumentList& documents, int selectMode,
                                   bool, bool, void* flag, int);
    struct Shown
    {
        QString title;
        QStringList titles;
        QList<qint64> sizes;
    };
    static QList<Shown>& shown();
    static int& elsterShows();
};
} // namespace QOR

// The older preview window of forms and documents; modeless, deletes itself when closed.
class rsFormularPreview : public QWidget
{
    Q_OBJECT
public:
    rsFormularPreview(QWidget* parent, rsFviewTreeNode* node, void* list, int viewerType, bool);
    // Its form application (the property "isPrintPreview" is read there).
    QWidget* getFormularApp() const { return m_app; }
    bool hasFormModel() const { return true; }
    void setDocuments(const PdfDokumentList& documents, int, const QString&);
    PdfDokumentList documents() const { return m_documents; }
    rsFviewTreeBox* getTreeBox() { return &m_treeBox; }
    int viewerType() const { return m_viewerType; }

private:
    QWidget* m_app;
    PdfDokumentList m_documents;
    rsFviewTreeBox m_treeBox;
    int m_viewerType;
};

// The filing data of the annual return for ELSTER, built from the page tree.
class qorElsterJahresvezaveData
{
public:
    qorElsterJahresvezaveData(rsFviewTreeNode* tree, FormularTypeBase* contents, int owner, bool authenticated,
                              bool second, bool, bool both, bool bescheidRueck)
        : tree(tree), contents(contents), owner(owner), authenticated(authenticated), second(second), both(both),
          bescheidRueck(bescheidRueck) {}
    rsFviewTreeNode* tree;
    FormularTypeBase* contents;
    int owner;
    bool authenticated;
    bool second;
    bool both;
    bool bescheidRueck;
};

// The ELSTER dialogs of the annual return.
class qorElsterTaxGui
{
public:
    explicit qorElsterTaxGui(QWidget* parent) : m_parent(parent) {}
    // Shows the filing as it would be sent; false when there was nothing to show (tests script
    // the answer with setPreviewAnswer, -1 the real one).
    bool preview(const qorElsterJahresvezaveData& data, int viewerType);
    static void setPreviewAnswer(int answer);
    // Each preview: owner, authenticated, second flag, both, bescheidRueck, the tree's pages.
    struct Call
    {
        int owner;
        bool authenticated;
        bool second;
        bool both;
        bool bescheidRueck;
        int viewerType;
        QList<Identifikator> pages;
        QStringList treeOps;
    };
    static QList<Call>& calls();

private:
    QWidget* m_parent;
};

#pragma once
#include "kgui20/backstage/rsfilebutton.h"
#include <QList>
#include <QWidget>

class QGridLayout;

// How a cloud file list is shown: 0 the cases to open or take over.
namespace rsCloudFileDialog {
enum Type { OpenFiles = 0 };
// A case the user must be asked about before it is opened here (lock state 3): true to go on.
bool shouldCloseFile(const QString& fileId, int dialogType);
}

// File buttons of recently used or cloud case files in a grid, four to a row, fewer when the
// grid is narrower than four buttons.
class rsCloudFileGridWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    explicit rsCloudFileGridWidget(int buttonStyle = 0, QWidget* parent = nullptr);
    // Replaces the buttons by one per entry, in order; forTakeover marks a list for the data takeover.
    void setFileList(const QList<qorDateiXmlEntry>& entries, bool forTakeover = false);
    // Buttons for cases of the cloud storage.
    void setFileList(const QList<cloudFile>& files, rsCloudFileDialog::Type type, bool forTakeover);
    // Buttons for the five sample cases.
    void setMusterfaelle();
    QList<rsFileButton*> buttons() const { return m_buttons; }
    bool isForTakeover() const { return m_forTakeover; }
    int columns() const { return m_columns; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void buttonClicked(QAbstractButton* button);
    void togglePinn(rsFileButton* button);
    void entryChanged(const qorDateiXmlEntry& entry);

private:
    void place(const QList<rsFileButton*>& buttons);
    void arrange();
    int m_columns = Columns;
    QGridLayout* m_grid;
    QList<rsFileButton*> m_buttons;
    int m_style;
    bool m_forTakeover = false;
};

#pragma once
#include "rsfilebutton.h"
#include <QList>
#include <QWidget>

class QGridLayout;

// File buttons of recently used or cloud case files in a grid, four to a row.
class rsCloudFileGridWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 4;
    explicit rsCloudFileGridWidget(int buttonStyle = 0, QWidget* parent = nullptr);
    // Replaces the buttons by one per entry, in order; forTakeover marks a list for the data takeover.
    void setFileList(const QList<qorDateiXmlEntry>& entries, bool forTakeover = false);
    QList<rsFileButton*> buttons() const { return m_buttons; }
    bool isForTakeover() const { return m_forTakeover; }

signals:
    void buttonClicked(QAbstractButton* button);
    void togglePinn(rsFileButton* button);
    void entryChanged(const qorDateiXmlEntry& entry);

private:
    QGridLayout* m_grid;
    QList<rsFileButton*> m_buttons;
    int m_style;
    bool m_forTakeover = false;
};

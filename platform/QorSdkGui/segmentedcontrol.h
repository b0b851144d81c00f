#pragma once
#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace QOR {

// A row of exclusive segments (tabs); exactly one is current once there is a segment.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(int style = 0, QWidget* parent = nullptr);
    // Appends a segment; icon is an icon name of the widget set (may be empty). Answers its index.
    int addSegment(const QString& text, const QString& icon = QString());
    int count() const { return m_buttons.size(); }
    int currentIndex() const { return m_current; }
    QString segmentText(int index) const;
    int style() const { return m_style; }

public slots:
    // Makes a segment current; currentChanged follows only when the index changes.
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

private:
    int m_style;
    int m_current = -1;
    QHBoxLayout* m_layout;
    QButtonGroup* m_group;
    QList<QPushButton*> m_buttons;
};

} // namespace QOR

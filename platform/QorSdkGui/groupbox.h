#pragma once
#include <QGroupBox>
#include <QPointer>

namespace QOR {

// A titled box of the styled widget set; a legend widget can stand at the right end of its
// title line.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent = nullptr, int stylingMethod = 0);
    // 0: the plain box with its title above the content.
    void setGroupBoxStyle(int style) { m_style = style; }
    int groupBoxStyle() const { return m_style; }
    // The box takes the widget; it is placed right-aligned in the title line.
    void setLegend(QWidget* legend);
    QWidget* legend() const { return m_legend; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLegend();
    int m_style = 0;
    QPointer<QWidget> m_legend;
};

} // namespace QOR

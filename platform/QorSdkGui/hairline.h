#pragma once
#include <QWidget>

namespace QOR {

// A thin separating line in a named colour.
class HairLine : public QWidget
{
    Q_OBJECT
public:
    explicit HairLine(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }
    void setWeight(int weight);
    int weight() const { return m_weight; }
    void setColor(const QString& colorName);
    QString colorName() const { return m_colorName; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyWeight();
    Qt::Orientation m_orientation;
    int m_weight = 1;
    QString m_colorName{QStringLiteral("COLOR_HAIRLINE")};
};

} // namespace QOR

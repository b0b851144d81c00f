#pragma once
#include <QAbstractButton>
#include <QString>

// A folder as a flat button: icon, caption and an optional second, smaller line.
class OrdnerButton : public QAbstractButton
{
    Q_OBJECT
public:
    OrdnerButton(const QString& caption, QWidget* parent = nullptr);
    void setBottomText(const QString& text);
    QString caption() const { return text(); }
    QString bottomText() const { return m_bottomText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString m_bottomText;
};

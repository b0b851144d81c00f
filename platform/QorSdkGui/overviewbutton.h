#pragma once
#include <QPushButton>
#include <QSize>
#include <QString>

class QLabel;

namespace QOR {

// A large button of the widget set: icon, title, a description line and a small note, with an
// optional accessory (an arrow) on the right.
class OverviewButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OverviewButton(QWidget* parent = nullptr, int stylingMethod = 0);
    OverviewButton(const QString& title, QWidget* parent, int stylingMethod = 0);

    void setIcon(const QString& iconName, const QSize& size);
    void setAccessory(const QString& iconName, const QSize& size);
    void setTitle(const QString& title);
    void setDescription(const QString& description);
    void setNote(const QString& note);

    QString iconName() const { return m_iconName; }
    QSize iconSizeHint() const { return m_iconSize; }
    QString accessoryName() const { return m_accessoryName; }
    QString title() const;
    QString description() const;
    QString note() const;
    int stylingMethod() const { return m_styling; }

    // The size of the icon and the wrapped texts, not of the (empty) push-button caption.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QString m_iconName;
    QSize m_iconSize;
    QString m_accessoryName;
    int m_styling;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_description;
    QLabel* m_note;
    QLabel* m_accessory;
};

} // namespace QOR

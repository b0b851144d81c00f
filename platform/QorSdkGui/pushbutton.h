#pragma once
#include <QPushButton>

namespace QOR {

// A flat push button of the styled widget set that shows a named icon.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);
    void setIconName(const QString& name, const QSize& size);
    QString iconName() const { return m_iconName; }

private:
    QString m_iconName;
};

} // namespace QOR

#pragma once
#include <QFrame>

class QLabel;

namespace QOR {

// A framed note of the widget set: an icon name and an HTML text.
class InfoBox : public QFrame
{
    Q_OBJECT
public:
    explicit InfoBox(const QString& text = QString(), QWidget* parent = nullptr);
    void setText(const QString& html);
    QString text() const;
    void setIconName(const QString& name) { m_icon = name; }
    QString iconName() const { return m_icon; }

private:
    QLabel* m_label;
    QString m_icon;
};

} // namespace QOR

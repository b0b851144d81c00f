#pragma once
#include <QFrame>
#include <QSize>

class QLabel;
class QVBoxLayout;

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
    // The icon at the given size, shown left of the text.
    void setIcon(const QString& name, const QSize& size);
    QSize iconSize() const { return m_iconSize; }
    // A look of the widget set (dynamic property "infoBoxStyle" for the sheet).
    void setInfoBoxStyle(int style);
    int infoBoxStyle() const { return m_style; }
    // A widget below the text (a row of buttons, say); the box takes it over.
    void setAdditionalWidget(QWidget* widget);
    QWidget* additionalWidget() const { return m_additional; }

private:
    QLabel* m_label;
    QLabel* m_iconLabel;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_additional = nullptr;
    QString m_icon;
    QSize m_iconSize;
    int m_style = 0;
};

} // namespace QOR

#pragma once
#include <QWidget>

class QLabel;

namespace QorServices {

// The info panel's block: a title over an HTML text (links open through the program).
class InfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWidget(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setText(const QString& html);
    QString title() const;
    QString text() const;

signals:
    void linkActivated(const QString& link);

private:
    QLabel* m_title;
    QLabel* m_text;
};

} // namespace QorServices

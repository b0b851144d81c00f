#pragma once
#include <QWidget>

class QLineEdit;

// The bar above the central view in editions without a ribbon: the history control on the
// left, the search line on the right.
class rsBannerBar : public QWidget
{
    Q_OBJECT
public:
    explicit rsBannerBar(QWidget* parent = nullptr);
    // Places the visible children: the history control from the left, the search line at the
    // right edge.
    void updatePos();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The program-wide search field of the banner bar.
class rsSearchLine : public QWidget
{
    Q_OBJECT
public:
    // defaultText: the grey text of the empty field.
    rsSearchLine(QWidget* parent, const QString& defaultText, int flags);
    QLineEdit* getEditLine() const { return m_edit; }

signals:
    // Return pressed with a text in the field.
    void searchRequested(const QString& text);

private:
    QLineEdit* m_edit;
};

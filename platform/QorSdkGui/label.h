#pragma once
#include <QLabel>

namespace QOR {

// A label of the styled widget set (style sheet ":/css/Label.css"). With elision on, a plain text
// that does not fit is shortened with "…" and elisionChanged tells when that starts or ends.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void enableElide(bool on);
    bool isElideEnabled() const { return m_elide; }
    bool isElided() const { return m_elided; }
    // The whole text, also while it is shown shortened.
    QString text() const { return QLabel::text(); }
    void setText(const QString& text);
    QSize minimumSizeHint() const override;

signals:
    void elisionChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateElision();
    QString shownText() const;

    bool m_elide = false;
    bool m_elided = false;
};

} // namespace QOR

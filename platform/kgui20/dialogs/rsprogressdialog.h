#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// A small progress window over a blocking step: a label, a bar that either counts or runs
// pending (no known end) and, when asked for, a cancel button.
class rsProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit rsProgressDialog(QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    void setLabelText(const QString& text);
    QString labelText() const;
    // Shows the window with a running bar of unknown length.
    void startPending();
    // Shows the window with a bar from min to max.
    void start(int min, int max);
    void setValue(int value);
    int value() const;
    void setCancelButtonVisible(bool on);
    bool wasCanceled() const { return m_canceled; }

signals:
    void canceled();

public slots:
    void cancel();

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_canceled = false;
};

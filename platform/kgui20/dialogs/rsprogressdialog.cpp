/*
 * Shows progress while the caller blocks the event loop. The caller starts a run, then reports
 * through setValue(); both calls process pending events so the window repaints. Cancelling only
 * sets a flag and emits a signal: stopping the work is up to the caller, and the window stays
 * open.
 */
#include "kgui20/dialogs/rsprogressdialog.h"
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

rsProgressDialog::rsProgressDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("rsProgressDialog"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_bar = new QProgressBar(this);
    layout->addWidget(m_bar);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->hide();
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &rsProgressDialog::cancel);
}

void rsProgressDialog::setLabelText(const QString& text) { m_label->setText(text); }
QString rsProgressDialog::labelText() const { return m_label->text(); }

// An equal minimum and maximum of 0 puts QProgressBar into its busy display.
void rsProgressDialog::startPending() { start(0, 0); }

void rsProgressDialog::start(int min, int max)
{
    // Reset here so the same dialog can serve another run after a cancelled one.
    m_canceled = false;
    m_bar->setRange(min, max);
    m_bar->setValue(min);
    show();
    // Let the window paint before the blocking step starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void rsProgressDialog::setValue(int value)
{
    m_bar->setValue(value);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int rsProgressDialog::value() const { return m_bar->value(); }
void rsProgressDialog::setCancelButtonVisible(bool on) { m_cancel->setVisible(on); }

void rsProgressDialog::cancel()
{
    if (m_canceled)
        return;
    // Set before the signal, so a connected slot already sees wasCanceled() as true; the check
    // above keeps it to one signal per run.
    m_canceled = true;
    emit canceled();
}

#pragma once
#include <QString>
#include <functional>

// Hands a new e-mail to the desktop's mail program (a mailto address). Answers 1 when the
// desktop took it, 0 otherwise. Tests install a recorder so that nothing is really handed on.
int rs_mailTo(const QString& subject, const QString& body, const QString& attachment, const QString& recipient);

struct rsMailToCall
{
    QString subject;
    QString body;
    QString attachment;
    QString recipient;
};
using rsMailToRecorder = std::function<int(const rsMailToCall& call)>;
void rs_setMailToRecorder(rsMailToRecorder recorder);
// The mailto address that rs_mailTo hands on (attachments cannot travel in one).
QString rs_mailToUrl(const rsMailToCall& call);

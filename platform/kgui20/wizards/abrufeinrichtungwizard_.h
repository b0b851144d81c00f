#pragma once
#include "kcore20/data/datenbase.h"
#include <QList>
#include <QString>

// One person of the case for the retrieval service (1 taxpayer, 2 spouse, 3 child).
class AbrufEinrichtung_AStPersonInfo
{
public:
    AbrufEinrichtung_AStPersonInfo() = default;
    AbrufEinrichtung_AStPersonInfo(int type, int number, const QString& firstName, const QString& name)
        : m_type(type), m_number(number), m_firstName(firstName), m_name(name) {}
    bool isValid() const { return m_type != 0 && !(m_firstName.isEmpty() && m_name.isEmpty()); }
    int getType() const { return m_type; }
    // The person's number in the retrieval status (0 taxpayer, 1 spouse, 2 and up children).
    int getNumber() const { return m_number; }
    QString getFirstName() const { return m_firstName; }
    QString getName() const { return m_name; }

private:
    int m_type = 0;
    int m_number = -1;
    QString m_firstName;
    QString m_name;
};

// The data of the retrieval-service set-up: the cloud account and the persons set up.
class AbrufEinrichtungWizard_ : public DatenBase
{
public:
    static const char* const ClassName;   // "AbrufEinrichtungWizard_"
    AbrufEinrichtungWizard_();
    void initVars() override;

    // The persons of the active case, taxpayer first, then spouse and children.
    static QList<AbrufEinrichtung_AStPersonInfo> getPersonenFromFall();

    void initAfterOpen();
    // The cloud's status answer; answers its error code (0 none).
    int setStatusResponse(const QByteArray& bytes);
    void setAStError(const QByteArray& bytes, int code);
    // Requests the retrieval for the persons of the case; title and text of the outcome (both
    // empty when there is nothing to say).
    void personenEinrichten(bool all, QString& title, QString& text);
    int errorCode() const { return m_error; }

private:
    int m_error = 0;
};

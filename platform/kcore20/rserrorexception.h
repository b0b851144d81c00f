#pragma once
#include <QString>
#include <exception>

// Error thrown by framework operations; the text is shown to the user.
class rsErrorException : public std::exception
{
public:
    explicit rsErrorException(const QString& text) : m_text(text), m_utf8(text.toUtf8()) {}
    QString text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

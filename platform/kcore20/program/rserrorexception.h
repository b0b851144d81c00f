#pragma once
#include <QString>
#include <exception>

// Error thrown by framework operations; the text is shown to the user.
class rsErrorException : public std::exception
{
public:
    explicit rsErrorException(const QString& text, int code = 0) : m_text(text), m_utf8(text.toUtf8()), m_code(code) {}
    QString text() const { return m_text; }
    // The framework's error code (0 when none; 64: the program must end).
    int errorCode() const { return m_code; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
    int m_code;
};

#pragma once
#include <QMap>
#include <QString>
#include <QTextStream>

class QIODevice;
class QTextCodec;

typedef QMap<QString, QString> AttrMap;

// A small streaming XML writer: tags and element texts are escaped, raw pieces go out as they
// are. Without a codec the text is UTF-8. With automatic line ends every tag ends its line and
// nested tags are indented by two blanks per level.
class XmlWriter
{
public:
    explicit XmlWriter(QIODevice* device, QTextCodec* codec = nullptr);
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void setAutoNewLine(bool on) { m_autoNewLine = on; }
    void writeRaw(const QString& text);
    void writeTaggedString(const QString& name, const QString& text, const AttrMap& attrs = AttrMap());
    void writeOpenTag(const QString& name, const AttrMap& attrs = AttrMap());
    void writeCloseTag(const QString& name);
    // Whether every piece reached the device.
    bool isOk() const { return m_out.status() == QTextStream::Ok; }

    static QString escape(const QString& text);

private:
    void indent();
    void endLine();
    static QString attributes(const AttrMap& attrs);
    QTextStream m_out;
    bool m_autoNewLine = false;
    int m_depth = 0;
};

// Writes the program's short animations (320 x 200, looping GIF) from their step captions, at
// build time: each step slides in as a card, its number is marked, a bar shows the progress.
//   tellumar_animationgenerator <Beschreibung> <Ziel>
// The description: the title in its first line, then one step per line.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <vector>

namespace {
const int W = 320;
const int H = 200;

// The few colours the frames use; every pixel is put to the nearest one.
const QVector<QRgb> Palette = {
    qRgb(0xff, 0xff, 0xff), qRgb(0x1f, 0x4e, 0x79), qRgb(0x00, 0x8c, 0x8c), qRgb(0x33, 0x33, 0x33),
    qRgb(0x80, 0x80, 0x80), qRgb(0xd6, 0xe6, 0xf5), qRgb(0xf2, 0xf2, 0xf2), qRgb(0xd0, 0xd7, 0xde),
    qRgb(0x8c, 0xc6, 0x3f), qRgb(0xb8, 0xc4, 0xd0), qRgb(0x5a, 0x7f, 0xa3), qRgb(0x9a, 0xb3, 0xcb),
    qRgb(0x66, 0xba, 0xba), qRgb(0x59, 0x59, 0x59), qRgb(0xa6, 0xa6, 0xa6), qRgb(0xe8, 0xee, 0xf5)};

int nearest(QRgb c)
{
    int best = 0, bestDist = 1 << 30;
    for (int i = 0; i < Palette.size(); ++i) {
        const int dr = qRed(c) - qRed(Palette[i]), dg = qGreen(c) - qGreen(Palette[i]), db = qBlue(c) - qBlue(Palette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// GIF's variable-length LZW over the frame's palette indices (4 bits a pixel).
class Lzw
{
public:
    explicit Lzw(QByteArray& out) : m_out(out) {}
    void encode(const std::vector<unsigned char>& pixels)
    {
        const int minCode = 4, clear = 1 << minCode, end = clear + 1;
        m_out.append(char(minCode));
        reset(clear);
        put(clear);
        int prefix = pixels.empty() ? -1 : pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            const int key = (prefix << 8) | pixels[i];
            const auto it = m_table.find(key);
            if (it != m_table.end()) {
                prefix = it->second;
                continue;
            }
            put(prefix);
            if (m_next < 4096) {
                m_table[key] = m_next++;
                if (m_next > (1 << m_size) && m_size < 12)
                    ++m_size;
            } else {
                put(clear);
                reset(clear);
            }
            prefix = pixels[i];
        }
        if (prefix >= 0)
            put(prefix);
        put(end);
        flush();
        m_out.append(char(0));   // block terminator
    }

private:
    void reset(int clear)
    {
        m_table.clear();
        m_next = clear + 2;
        m_size = 5;
    }
    void put(int code)
    {
        m_bits |= quint32(code) << m_count;
        m_count += m_size;
        while (m_count >= 8) {
            m_block.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
            if (m_block.size() == 255)
                writeBlock();
        }
    }
    void flush()
    {
        if (m_count > 0)
            m_block.append(char(m_bits & 0xff));
        m_bits = 0;
        m_count = 0;
        if (!m_block.isEmpty())
            writeBlock();
    }
    void writeBlock()
    {
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray& m_out;
    QByteArray m_block;
    std::map<int, int> m_table;
    int m_next = 0;
    int m_size = 5;
    quint32 m_bits = 0;
    int m_count = 0;
};

void word(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

QImage frame(const QString& title, const QStringList& steps, int step, double t)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Palette[0]);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.fillRect(0, 0, W, 34, QColor(Palette[1]));
    QFont f = p.font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(Palette[0]));
    p.drawText(QRect(12, 0, W - 24, 34), Qt::AlignVCenter | Qt::AlignLeft, title);
    // The step numbers: done ones green, the current one marked.
    f.setPixelSize(12);
    p.setFont(f);
    const int n = steps.size();
    for (int i = 0; i < n; ++i) {
        const QRect r(20 + i * 36, 46, 26, 26);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(Palette[i < step ? 8 : i == step ? 2 : 7]));
        p.drawEllipse(r);
        p.setPen(QColor(Palette[i <= step ? 0 : 3]));
        p.drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
    // The current step's card slides in from the right.
    const int x = 20 + int((1.0 - qMin(1.0, t * 2.0)) * 180);
    const QRect card(x, 88, W - 40, 64);
    p.setPen(QColor(Palette[7]));
    p.setBrush(QColor(Palette[15]));
    p.drawRect(card);
    f.setBold(false);
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor(Palette[3]));
    p.drawText(card.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, steps.value(step));
    // The progress over all steps.
    p.fillRect(20, 170, W - 40, 8, QColor(Palette[6]));
    const double done = (step + qMin(1.0, t)) / qMax(1, n);
    p.fillRect(20, 170, int((W - 40) * done), 8, QColor(Palette[2]));
    p.end();
    return img;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "Aufruf: tellumar_animationgenerator <Beschreibung> <Ziel>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "Beschreibung nicht lesbar: %s\n", argv[1]);
        return 1;
    }
    QStringList lines;
    QTextStream ts(&in);
    ts.setCodec("UTF-8");
    while (!ts.atEnd()) {
        const QString l = ts.readLine().trimmed();
        if (!l.isEmpty() && !l.startsWith(QLatin1Char('#')))
            lines << l;
    }
    if (lines.size() < 2) {
        std::fprintf(stderr, "Beschreibung ohne Titel und Schritte: %s\n", argv[1]);
        return 1;
    }
    const QString title = lines.takeFirst();

    QByteArray gif("GIF89a");
    word(gif, W);
    word(gif, H);
    gif.append(char(0xF3));   // global table of 16 colours
    gif.append(char(0));
    gif.append(char(0));
    for (QRgb c : Palette) {
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);   // loop for ever
    const int perStep = 8;
    for (int s = 0; s < lines.size(); ++s)
        for (int k = 0; k < perStep; ++k) {
            const QImage img = frame(title, lines, s, double(k) / (perStep - 1));
            gif.append("\x21\xF9\x04\x00", 4);
            word(gif, k == perStep - 1 ? 150 : 8);   // hundredths of a second
            gif.append(char(0));
            gif.append(char(0));
            gif.append(char(0x2C));
            word(gif, 0);
            word(gif, 0);
            word(gif, W);
            word(gif, H);
            gif.append(char(0));
            std::vector<unsigned char> pixels;
            pixels.reserve(W * H);
            for (int y = 0; y < H; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < W; ++x)
                    pixels.push_back(static_cast<unsigned char>(nearest(row[x])));
            }
            Lzw(gif).encode(pixels);
        }
    gif.append(char(0x3B));
    QFile out(QString::fromLocal8Bit(argv[2]) + QStringLiteral(".part"));
    if (!out.open(QIODevice::WriteOnly) || out.write(gif) != gif.size() || !out.flush()) {
        std::fprintf(stderr, "Ziel nicht schreibbar: %s\n", argv[2]);
        return 1;
    }
    out.close();
    QFile::remove(QString::fromLocal8Bit(argv[2]));
    return QFile::rename(out.fileName(), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

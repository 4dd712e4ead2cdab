#include "platform/RunTime.h"

#include <QList>
#include <QStringEncoder>

quint32 RandSeed = 0;

AnsiString ToAnsi(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    AnsiString bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;
    // The encoder marks what it cannot map with a control byte; the panel's texts use
    // '?' instead, one byte per character, as an 8-bit text would.
    bytes.clear();
    for (char32_t codePoint : text.toUcs4()) {
        QStringEncoder one("windows-1252");
        const AnsiString mapped = one.encode(QString::fromUcs4(&codePoint, 1));
        bytes += one.hasError() ? AnsiString("?") : mapped;
    }
    return bytes;
}

QString WithCharacterAt(QString text, int position, char character)
{
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() &&
                          text.at(at + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        if (--position == 0)
            return text.replace(at, units, QLatin1Char(character));
        at += units;
    }
    return text;
}

int RandomBelow(int n)
{
    RandSeed = RandSeed * 134775813u + 1u;
    return int((quint64(RandSeed) * quint32(n)) >> 32);
}

AnsiString IntegerToDecimal(int value)
{
    return AnsiString::number(value);
}

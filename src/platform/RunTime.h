#pragma once

// The run-time helpers the window relies on: 8-bit text, the random generator and
// decimal conversion.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Text as it goes on the wire: one byte per character, Windows-1252.
using AnsiString = QByteArray;

// Characters outside Windows-1252 become '?', so the text keeps one byte per character.
AnsiString ToAnsi(const QString& text);

// Positions count from 1, in the characters that ToAnsi makes bytes of. A text too short to have
// the position comes back as it is.
QString WithCharacterAt(QString text, int position, char character);

// The generator's whole state. It starts at 0 in every run and nothing reseeds it, so
// every run draws the same sequence.
extern quint32 RandSeed;

// Advances the seed and returns a value from 0 to n - 1 (n above 0).
int RandomBelow(int n);

AnsiString IntegerToDecimal(int value);

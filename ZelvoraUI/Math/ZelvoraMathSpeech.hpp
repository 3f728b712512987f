#pragma once
// What a formula says to a listener: its LaTeX read out in words, the way a person reads the
// formulas the program typesets. Fractions of plain numbers read as "7/4", others as "a over b";
// powers, subscripts, Greek letters, relations and the common operators by name; the expectations
// of hitting and return times by what they mean ("expected return time to A"); a matrix row by
// row, each entry after its row and column ("row A, column B: 1/2") when the states are named,
// else after their numbers. Text in \text{} is read as written; spacing and sizing commands say
// nothing; a command it does not know is read by its name.

#include <QString>
#include <QStringList>

#include <string>

namespace ZelvoraMathSpeech {

// The spoken text of `latex`; `rows` and `columns` name a matrix's rows and columns in order.
QString spoken(const std::string& latex, const QStringList& rows = {}, const QStringList& columns = {});

}  // namespace ZelvoraMathSpeech

#pragma once
// The tests by which the review's move commands pick words: all of them, words in capitals, words
// in capitals that every one of their segments also has in its source text, and abbreviations.

#include "model/UZVSpellerClasses.h"

#include <QStringView>

// Every character is an uppercase letter (Unicode category Lu); digits, hyphens, apostrophes and
// full stops make it false. The empty text counts as true.
bool IsUpperCaseWord(QStringView aWord);

// aWord occurs in aText with exactly that case and with no letter right before or after it.
bool ContainsWholeWord(QStringView aWord, QStringView aText);

// The word is not empty and ends with a full stop, whatever its length.
bool IsAbbreviation(QStringView aWord);

enum class TWordTest { All, UpperCase, UpperCaseInSource, Abbreviation };

// Whether aWord passes aTest; the source test looks at the source text of every instance.
bool PassesWordTest(TWordTest aTest, const TUnknownWord& aWord);

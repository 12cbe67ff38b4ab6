#pragma once
// The word forms a dictionary knows without compounding, read from a ".forms" file made at build
// time from the same dictionary: one lower-case form a line (UTF-8), optionally followed by a tab
// and marks: "n" a form known only with capitals (a name), "s" a lemma that links with -s- alone
// in a compound, "c" a part that stands only inside a compound (a verb's stem), "b" a word that
// the dictionary itself puts at the front of compounds. The ij ligature is
// written as two letters. Read once, then only looked up: any number of threads may ask at once.
//
// Beside the forms, the set knows the fronts that the dictionary writes before a hyphen: the text
// before the first hyphen of its hyphenated forms ("pseudo" of "pseudo-identiteit").

#include <QSet>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class TWordForms {
public:
  enum TMark : std::uint8_t {
    fmName = 1,             // known only with a capital
    fmLinksWithS = 2,       // links with -s- only
    fmCompoundPart = 4,     // not a word of its own
    fmBeginsCompounds = 8,  // the dictionary has compounds that begin with it
  };
  // What the file says of a form: whether it is listed and with which marks.
  struct TEntry {
    bool Listed = false;
    std::uint8_t Marks = 0;
  };

  // The empty set.
  TWordForms() = default;
  // Reads the file; false (and the set empty) when it cannot be read.
  bool LoadFromFile(const QString& aFileName);
  // Reads the text of such a file.
  void LoadFromText(QStringView aText);

  TEntry Find(QStringView aForm) const;
  // A word of its own, known in lower case: no name, no mere compound part.
  bool IsWord(QStringView aForm) const {
    const TEntry e = Find(aForm);
    return e.Listed && !(e.Marks & (fmName | fmCompoundPart));
  }
  // A word known in any case (names included), or a compound part.
  bool IsPart(QStringView aForm) const { return Find(aForm).Listed; }

  // Whether the dictionary writes aFront (in lower case) before a hyphen in two or more of its forms
  // that are no names: a prefix part such as "pseudo-" or "geo-". Only fronts of three letters or more
  // count, all of them letters.
  bool IsHyphenFront(QStringView aFront) const;

  int Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }

private:
  QStringView FormAt(std::uint32_t aStart) const;
  std::uint8_t MarksAt(std::uint32_t aStart) const;

  QString FText;                      // the file's lines, the last one ended by a line feed too
  std::vector<std::uint64_t> FSlots;  // open addressing, 0 when free (see SlotOf)
  int FCount = 0;
  QSet<QString> FHyphenFronts;
};

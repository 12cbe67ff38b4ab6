#!/usr/bin/env python3
"""Generates, from a Dutch Hunspell dictionary, the two files behind the "compounds of known words"
exclusion (run by the build; nothing here is kept in the source tree):

  OUT/nl_NL-compounds.aff, OUT/nl_NL-compounds.dic
      the same dictionary in which every lower-case noun (and every infinitive, with its stem) may
      begin, stand in the middle of and end a compound. A lemma that takes a linking s keeps its
      s-form for the front of a compound and only ends one bare. Parts are at least three letters
      long; the dictionary's own compound patterns (vowel collisions and the like) still hold, but
      for those the library cannot test safely, and every added part carries the collision flags
      of its first letter. Only the entries that may stand in a compound are kept.
  OUT/nl_NL.forms
      every word form the dictionary knows without compounding, lower-cased, sorted, one a line
      (UTF-8, the ij ligature written as two letters). A form the dictionary knows only with a
      capital is followed by a tab and "n"; a lemma that links only with -s- by a tab and "s".

usage: gen-compounds.py NL_NL.aff NL_NL.dic OUT_DIR
"""

import os
import re
import sys

BEGIN, MIDDLE, END, PERMIT, ONLY_IN_COMPOUND = "Ca", "Cb", "Cc", "Cp", "Cx"
LINKING_S = "Ch"
FORBIDDEN = "Fw"
# The flags the dictionary gives a part by its first letter: the first part's last vowel and these
# decide, through the dictionary's CHECKCOMPOUNDPATTERNs, where a hyphen is needed.
COLLISION_FLAGS = {"a": "C1", "e": "C1C2C3C4", "i": "C1C2C3C4C5", "o": "C4", "u": "C1C2C3C4C5",
                   "j": "C3"}
MIN_PART = 3


def flags_of(text):
    """The flags of an entry or affix (FLAG long: two characters each)."""
    return [text[i:i + 2] for i in range(0, len(text) - 1, 2)]


class Affix:
    def __init__(self, kind, strip, add, cond):
        self.kind = kind
        self.strip = "" if strip == "0" else strip
        add, _, cont = add.partition("/")
        self.add = "" if add == "0" else add
        self.cont = flags_of(cont)
        cond = "." if cond in ("", ".") else cond
        self.cond = re.compile(("^" + cond) if kind == "PFX" else (cond + "$"))

    def apply(self, word):
        if not self.cond.search(word):
            return None
        if self.kind == "SFX":
            if self.strip and not word.endswith(self.strip):
                return None
            stem = word[:len(word) - len(self.strip)] if self.strip else word
            return stem + self.add
        if self.strip and not word.startswith(self.strip):
            return None
        return self.add + word[len(self.strip):]


def read_affixes(aff_lines):
    """{flag: (kind, cross product, [Affix])}"""
    affixes = {}
    for line in aff_lines:
        p = line.split()
        if len(p) < 4 or p[0] not in ("SFX", "PFX"):
            continue
        kind, flag = p[0], p[1]
        if flag not in affixes:
            affixes[flag] = (kind, p[2] == "Y", [])
            continue
        affixes[flag][2].append(Affix(kind, p[2], p[3], p[4] if len(p) > 4 else "."))
    return affixes


def entry_forms(word, flags, affixes):
    """The forms of one entry without compounding: (form, continuation flags)."""
    flags = set(flags)
    out = [(word, flags)]
    suffixed = []
    for flag in flags:
        kind, cross, rules = affixes.get(flag, (None, False, []))
        if kind != "SFX":
            continue
        for rule in rules:
            form = rule.apply(word)
            if form is None:
                continue
            out.append((form, set(rule.cont)))
            suffixed.append((form, cross, set(rule.cont)))
            # A suffix that carries a further suffix (twofold suffix stripping).
            for cont in rule.cont:
                ckind, _, crules = affixes.get(cont, (None, False, []))
                if ckind == "SFX":
                    for crule in crules:
                        twice = crule.apply(form)
                        if twice is not None:
                            out.append((twice, set(crule.cont)))
    for flag in flags:
        kind, cross, rules = affixes.get(flag, (None, False, []))
        if kind != "PFX":
            continue
        for rule in rules:
            form = rule.apply(word)
            if form is None:
                continue
            out.append((form, set(rule.cont)))
            if cross:
                for sform, scross, scont in suffixed:
                    if scross:
                        both = rule.apply(sform)
                        if both is not None:
                            out.append((both, scont))
    # A prefix that a suffix carries (an adjective's "aller-" form).
    for sform, _, scont in suffixed:
        for cont in scont:
            ckind, _, crules = affixes.get(cont, (None, False, []))
            if ckind == "PFX":
                for crule in crules:
                    both = crule.apply(sform)
                    if both is not None:
                        out.append((both, scont))
    return out


def read_dic(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    entries = []
    for line in lines[1:]:
        line = line.split("\t")[0].strip()
        if not line:
            continue
        # A slash escaped with a backslash belongs to the word.
        m = re.match(r"^((?:\\/|[^/])+)(?:/(\S*))?", line)
        if not m:
            continue
        entries.append((m.group(1).replace("\\/", "/"), flags_of(m.group(2) or "")))
    return entries


def is_infinitive(word, flags):
    return word.endswith("en") and any(f[0] in "VP" for f in flags)


def is_noun(word, flags):
    """A lower-case entry with a plural, or one that is no adjective and no verb: a word the
    dictionary gives no class at all is most often a noun too ("proxy")."""
    return any(f[0] == "Z" for f in flags) or not any(f[0] in "AVP" for f in flags)


def stem_of(infinitive):
    """The stem an infinitive lends a compound: "hosten" gives "host", "zetten" "zet"."""
    stem = infinitive[:-2]
    if len(stem) >= 2 and stem[-1] == stem[-2] and stem[-1] not in "aeiou":
        stem = stem[:-1]
    return stem


def collision_flags(word):
    return flags_of(COLLISION_FLAGS.get(word[:1], ""))


def is_part(word, flags):
    """An entry that the compound dictionary lets stand in a compound."""
    usable = (word == word.lower() and len(word) >= MIN_PART and FORBIDDEN not in flags
              and not any(c.isdigit() for c in word) and "-" not in word and "." not in word)
    return usable and (is_noun(word, flags) or is_infinitive(word, flags))


def infinitive_stems(entries):
    """The stems of the infinitives that are no entry of their own."""
    words = {w for w, _ in entries}
    stems = set()
    for word, flags in entries:
        if is_part(word, flags) and is_infinitive(word, flags):
            stem = stem_of(word)
            if len(stem) >= MIN_PART and stem not in words:
                stems.add(stem)
    return sorted(stems)


def compounding_flags(affixes):
    """The flags that let an entry, or a form of it, stand in a compound."""
    out = {BEGIN, MIDDLE, END, ONLY_IN_COMPOUND}
    for flag, (_, _, rules) in affixes.items():
        if any(set(rule.cont) & {BEGIN, MIDDLE, END} for rule in rules):
            out.add(flag)
    return out


def compound_entries(entries, affixes):
    """The entries of the compound dictionary: those that may stand in a compound, with parts'
    flags added. It is asked only about words the dictionary itself does not know, so the others
    are left out: it opens faster."""
    compounding = compounding_flags(affixes)
    out = []
    for word, flags in entries:
        fl = list(flags)
        if is_part(word, fl):
            wanted = [END] if LINKING_S in fl else [BEGIN, MIDDLE, END]
            wanted += [PERMIT] + collision_flags(word)
            fl += [f for f in wanted if f not in fl]
        elif not compounding.intersection(fl):
            continue
        out.append((word, fl))
    for stem in infinitive_stems(entries):
        out.append((stem, [BEGIN, MIDDLE, PERMIT, ONLY_IN_COMPOUND] + collision_flags(stem)))
    return out


def safe_pattern(fields):
    """Whether the library can test a compound pattern without reading before the word: it
    compares the end of the first part with the pattern's first text from a position as far back
    as that text is long, and a first part is at least MIN_PART bytes long. A longer text guards
    one particular compound ("beroepskracht-kind"); leaving it out only lets that one through."""
    text = fields[1].split("/")[0] if len(fields) > 1 else ""
    return text == "0" or len(text.encode("utf-8")) <= MIN_PART


def write_compound_aff(aff_lines, path):
    patterns = [line for line in aff_lines
                if line.split()[:1] == ["CHECKCOMPOUNDPATTERN"] and len(line.split()) > 2]
    kept = [line for line in patterns if safe_pattern(line.split())]
    with open(path, "w", encoding="utf-8") as f:
        for line in aff_lines:
            fields = line.split()
            if fields[:1] == ["COMPOUNDMIN"]:
                line = "COMPOUNDMIN %d" % MIN_PART
            elif fields[:1] == ["CHECKCOMPOUNDPATTERN"]:
                if len(fields) == 2:
                    line = "CHECKCOMPOUNDPATTERN %d" % len(kept)
                elif line not in kept:
                    continue
            f.write(line + "\n")


def write_compound_dic(entries, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write("%d\n" % len(entries))
        for word, flags in entries:
            word = word.replace("/", "\\/")
            f.write(word + ("/" + "".join(flags) if flags else "") + "\n")


def plain(text):
    return text.replace("\u0133", "ij").replace("\u0132", "IJ").replace("\u2019", "'")


def compound_beginners(entries, words):
    """The words the dictionary itself shows at the front of a compound: those it lets begin one,
    the stems of its infinitives, and the front of any entry that is that word and another."""
    out = {plain(w) for w, flags in entries if BEGIN in flags}
    out |= {plain(stem) for stem in infinitive_stems(entries)}
    for word, _ in entries:
        word = plain(word)
        if word != word.lower():
            continue
        for n in range(MIN_PART, len(word) - MIN_PART + 1):
            rest = word[n:]
            if rest in words or (rest[:1] == "s" and rest[1:] in words):
                out.add(word[:n])
    return out


def write_forms(entries, affixes, path):
    lower_known = set()
    capital_only = set()
    linking_s = set()
    for word, flags in entries:
        if FORBIDDEN in flags:
            continue
        if LINKING_S in flags and word == word.lower():
            linking_s.add(plain(word))
        for form, cont in entry_forms(word, flags, affixes):
            if ONLY_IN_COMPOUND in cont or (form == word and ONLY_IN_COMPOUND in flags):
                continue
            if not form or form.endswith("-") or form.startswith("-"):
                continue
            form = plain(form)
            if form == form.lower():
                lower_known.add(form)
            else:
                capital_only.add(form.lower())
    capital_only -= lower_known
    stems = {plain(stem) for stem in infinitive_stems(entries)} - lower_known - capital_only
    beginners = compound_beginners(entries, lower_known)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for form in sorted(lower_known | capital_only | linking_s | stems):
            marks = (("n" if form in capital_only else "") + ("s" if form in linking_s else "")
                     + ("c" if form in stems else "") + ("b" if form in beginners else ""))
            if "\t" in form or "\n" in form:
                continue
            f.write(form + ("\t" + marks if marks else "") + "\n")


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    aff_path, dic_path, out_dir = argv[1:]
    with open(aff_path, encoding="utf-8") as f:
        aff_lines = f.read().splitlines()
    affixes = read_affixes(aff_lines)
    entries = read_dic(dic_path)
    os.makedirs(out_dir, exist_ok=True)
    # Each file is written beside its final name and renamed: an interrupted build leaves none half.
    for name, write in (("nl_NL-compounds.aff", lambda p: write_compound_aff(aff_lines, p)),
                        ("nl_NL-compounds.dic", lambda p: write_compound_dic(compound_entries(entries, affixes), p)),
                        ("nl_NL.forms", lambda p: write_forms(entries, affixes, p))):
        final = os.path.join(out_dir, name)
        write(final + ".tmp")
        os.replace(final + ".tmp", final)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

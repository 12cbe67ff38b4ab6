#pragma once
// Reads back what the office export wrote: the paragraphs of an OpenDocument text and the cells,
// styles, auto-filter, column widths and selection of an .xlsx workbook's first sheet.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

namespace officetest {

// One member of a zip file; empty when it is missing.
inline QByteArray ZipMember(const QString& aZip, const char* aMember) {
  QByteArray bytes;
  unzFile zip = unzOpen64(aZip.toLocal8Bit().constData());
  if (!zip) return bytes;
  if (unzLocateFile(zip, aMember, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buffer[8192];
    for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return bytes;
}

// The text of every paragraph of an OpenDocument text, in order.
inline QStringList OdfParagraphs(const QString& aFile) {
  QStringList paragraphs;
  QXmlStreamReader xml(ZipMember(aFile, "content.xml"));
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    const bool paragraph = xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h");
    if (xml.isStartElement() && paragraph && depth++ == 0) paragraphs << QString();
    else if (xml.isEndElement() && paragraph) --depth;
    else if (xml.isCharacters() && depth > 0) paragraphs.last() += xml.text();
  }
  return paragraphs;
}

struct TCell {
  QString Value;  // the text, or the number as written
  bool Number = false;
  bool Bold = false;
};

struct TSheet {
  QMap<QString, TCell> Cells;  // by reference: "A1", "B2", …
  QString AutoFilter;          // the auto-filter's range, e.g. "A1:B4"
  QMap<int, double> Widths;    // column number (1 = A) → width in characters
  QString ActiveCell;
};

inline TSheet ReadSheet(const QString& aFile) {
  QStringList strings;
  {
    QXmlStreamReader xml(ZipMember(aFile, "xl/sharedStrings.xml"));
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
        strings << xml.readElementText();
  }
  // Which cell formats are bold: the fonts with <b/>, then the formats that use them.
  QList<bool> boldFonts, boldFormats;
  {
    QXmlStreamReader xml(ZipMember(aFile, "xl/styles.xml"));
    bool inFonts = false, inCellFormats = false;
    while (!xml.atEnd()) {
      xml.readNext();
      const auto name = xml.name();
      if (xml.isStartElement()) {
        if (name == QLatin1String("fonts")) inFonts = true;
        else if (name == QLatin1String("cellXfs")) inCellFormats = true;
        else if (inFonts && name == QLatin1String("font")) boldFonts << false;
        else if (inFonts && name == QLatin1String("b")) boldFonts.last() = true;
        else if (inCellFormats && name == QLatin1String("xf"))
          boldFormats << boldFonts.value(xml.attributes().value(QLatin1String("fontId")).toInt());
      } else if (xml.isEndElement()) {
        if (name == QLatin1String("fonts")) inFonts = false;
        else if (name == QLatin1String("cellXfs")) inCellFormats = false;
      }
    }
  }
  TSheet sheet;
  QXmlStreamReader xml(ZipMember(aFile, "xl/worksheets/sheet1.xml"));
  QString cell;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    const QXmlStreamAttributes a = xml.attributes();
    if (name == QLatin1String("c")) {
      cell = a.value(QLatin1String("r")).toString();
      TCell& c = sheet.Cells[cell];
      c.Number = a.value(QLatin1String("t")).isEmpty();
      c.Bold = boldFormats.value(a.value(QLatin1String("s")).toInt());
    } else if (name == QLatin1String("v")) {
      TCell& c = sheet.Cells[cell];
      const QString v = xml.readElementText();
      c.Value = c.Number ? v : strings.value(v.toInt());
    } else if (name == QLatin1String("autoFilter")) {
      sheet.AutoFilter = a.value(QLatin1String("ref")).toString();
    } else if (name == QLatin1String("col")) {
      for (int col = a.value(QLatin1String("min")).toInt(); col <= a.value(QLatin1String("max")).toInt(); ++col)
        sheet.Widths[col] = a.value(QLatin1String("width")).toDouble();
    } else if (name == QLatin1String("selection")) {
      sheet.ActiveCell = a.value(QLatin1String("activeCell")).toString();
    }
  }
  return sheet;
}

}  // namespace officetest

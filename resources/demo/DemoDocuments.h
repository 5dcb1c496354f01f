#pragma once
// The demo's text documents, written by us:
//   - the HTML page about the program;
//   - "deutsch.doc"/"english.doc" as Rich Text (word processors recognise RTF by its
//     "{\rtf1" start whatever the file's extension);
//   - "deutsch.xls"/"english.xls" as an HTML table in the form spreadsheet programs read as
//     a worksheet;
//   - the two short description texts (UTF-8).
// Writing the binary legacy office formats ourselves would add a great deal for nothing the
// demo needs; these open in the usual office programs and in the preview.

#include <QByteArray>
#include <QString>

// The bytes of the demo document fileName; a null array for a name that is no text document
// of the demo.
QByteArray DemoDocument(const QString& fileName);

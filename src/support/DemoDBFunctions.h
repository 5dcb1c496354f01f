#pragma once
// The built-in demo database: its files are resources of type "DEMODB" named "File1" to
// "File14", written under fixed names into a folder.

#include <QString>

#include <array>

// The file name of resource "File" + (i + 1). The first is the portable demo database; its
// File rows name the others, which lie beside it.
inline constexpr std::array<const char*, 14> DemoFileNames{
    "KartovP.krt",
    "Was ist der Kartovia.htm",
    "tablemountain.JPG",
    "capeofgoodhope.JPG",
    "capepoint.JPG",
    "lonelyfisher.JPG",
    "sunrise.JPG",
    "deutsch.xls",
    "english.xls",
    "deutsch.doc",
    "english.doc",
    "Kartovia Demo.mp3",
    "Demo Beschreibung.txt",
    "Demo Description.txt",
};

// Writes the demo files into folder (created with its missing parents). A file that cannot
// be written is skipped.
void CreateDemoDB(const QString& folder);

// Writes the resource resName of type resType (the Qt resource ":/" + resType + "/" + resName)
// to fileName, replacing an existing file. False on any failure, and then an existing file is
// left as it was.
bool ExtractResourceToFile(const QString& resType, const QString& resName, const QString& fileName);

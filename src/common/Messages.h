#pragma once
// The message table: every text the code itself shows, as one global string per key, each
// starting with its German text. LoadMessages overwrites them from the language script.

#include <QString>

#include <array>

extern QString Message1;
extern QString Message2;
extern QString Message3;
extern QString Message4;
extern QString Message5;
extern QString Message6;
extern QString Message7;
extern QString Message8;
extern QString Message9;
extern QString Message10;
extern QString Message11;
extern QString Message12;
extern QString Message13;
extern QString Message14;
extern QString Message15;
extern QString Message16;
extern QString Message17;
extern QString Message18;
extern QString Message19;
extern QString Message20;
extern QString Message21;
extern QString Message22;
extern QString Message23;
extern QString Message24;
extern QString Message25;
extern QString Message26;
extern QString Message27;
extern QString Message28;
extern QString Message29;
extern QString Message30;
extern QString Message31;
extern QString Message32;
extern QString Message33;
extern QString Message34;
extern QString Message35;
extern QString Message36;
extern QString Message37;
extern QString Message38;
extern QString Message39;
extern QString Message40;
extern QString Message41;
extern QString Message42;
extern QString Message43;
extern QString Message44;
extern QString Message45;
extern QString Message46;
extern QString Message47;
extern QString Message48;
extern QString Message49;
extern QString Message50;
extern QString Message51;
extern QString Message52;
extern QString Message53;
extern QString Message54;
extern QString Message55;
extern QString Message56;
extern QString Message57;
extern QString Message58;
extern QString Message59;
extern QString Message60;
extern QString Message61;
extern QString Message62;
extern QString Message63;
extern QString Message64;
extern QString Message65;
extern QString Message66;
extern QString Message67;
extern QString Message68;
extern QString Message69;
extern QString Message70;
extern QString Message71;
extern QString Message72;
extern QString Message73;
extern QString Message74;
extern QString Message75;
extern QString Message76;
extern QString Message77;
extern QString Message78;
extern QString Message79;
extern QString Message80;
extern QString Message81;
extern QString Message82;
extern QString Message83;
extern QString Message84;
extern QString Message85;
extern QString Message86;
extern QString Message87;
extern QString Message88;
extern QString Message89;
extern QString Message90;
extern QString Message91;
extern QString Message92;
extern QString Message93;
extern QString Message94;
extern QString Message95;
extern QString Message96;
extern QString Message97;
extern QString Message98;
extern QString Message99;
extern QString Message100;
extern QString Message101;
extern QString Message102;
extern QString Message103;
extern QString Message104;
extern QString Message105;
extern QString Message106;
extern QString Message107;
extern QString Message108;
extern QString Message109;
extern QString Message110;
extern QString Message111;
extern QString Message112;
extern QString Message113;
extern QString Message114;
extern QString Message115;
extern QString Message116;
extern QString Message117;
extern QString Message118;
extern QString Message119;
extern QString Message120;
extern QString Message121;
extern QString Message122;
extern QString Message123;
extern QString Message124;
extern QString Message125;
extern QString Message126;
extern QString Message127;
extern QString Message128;
extern QString Message129;
extern QString Message130;
extern QString Message131;
extern QString Message132;
extern QString Message135;
extern QString Message136;
extern QString Message137;
extern QString Message138;
extern QString Message139;
extern QString Message140;
extern QString Message141;
extern QString Message142;
extern QString Message143;
extern QString Message144;
extern QString Message145;
extern QString Message146;
extern QString Message147;
extern QString Message148;
extern QString Message149;
extern QString Message150;
extern QString Message151;
extern QString Message152;
extern QString Message153;
extern QString Message154;
extern QString Message155;
extern QString Message156;
extern QString Message160;
extern QString Message161;
extern QString Message162;
extern QString Message163;
extern QString Message164;
extern QString Message165;
extern QString Message166;
extern QString Message167;
extern QString Message168;
extern QString Message169;
extern QString Message170;
extern QString Message171;
extern QString Message172;
extern QString Message173;
extern QString Message174;
extern QString Message175;
extern QString Message176;
extern QString Message177;
extern QString Message178;
extern QString Message179;
extern QString Message180;
extern QString Message181;
extern QString Message182;
extern QString Message183;
extern QString Message184;
extern QString Message185; // another file of an open writable database: refused
extern QString Message186; // a medium's database with objects of its own: refused
extern QString Message187; // no private temporary folder: the program does not start
extern QString MsgDlgWarning;
extern QString MsgDlgError;
extern QString MsgDlgInformation;
extern QString MsgDlgConfirm;
extern QString Option1;
extern QString Option2;
extern QString Monat1;
extern QString Monat2;
extern QString Monat3;
extern QString Monat4;
extern QString Monat5;
extern QString Monat6;
extern QString Monat7;
extern QString Monat8;
extern QString Monat9;
extern QString Monat10;
extern QString Monat11;
extern QString Monat12;
extern QString Sprache1;
extern QString Sprache2;
extern QString Sprache3;
extern QString Sprache4;
extern QString Sprache5;
extern QString Sprache6;
extern QString Sprache7;
extern QString Sprache8;
extern QString Sprache9;
extern QString Sprache10;
extern QString Sprache11;

// One keyed entry of the table; Text points at the global of that key.
struct TMessageEntry {
    const char* Key;
    QString* Text;
};

inline constexpr int MessageCount = 211;
// Every key in its declared order; the language script is read in this order.
extern const std::array<TMessageEntry, MessageCount> MessageTable;

// A message-table text with its first "%s" filled with one value (the text as it stands
// when it has none).
QString FormatMessage(const QString& text, const QString& value);

// The two unkeyed addresses, never replaced by the language script.
extern const QString EngineDownloadURL; // download page of the database engine
extern const QString HomePageURL;       // the maker's home page

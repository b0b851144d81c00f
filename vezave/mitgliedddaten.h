#pragma once
#include <QMap>
#include <QString>

// One member of the association portal: tag -> text. QMap keeps the tags in plain text order,
// which every walk over a record relies on.
using MitgliedDaten = QMap<QString, QString>;

// The portal's tag vocabulary; the person fields exist again with the suffix "P" for the partner.
namespace OvlTag {
inline constexpr char MGNr[] = "MGNr";
inline constexpr char RNr[] = "RNr";
inline constexpr char Anrede[] = "Anrede";
inline constexpr char Titel[] = "Titel";
inline constexpr char NName[] = "NName";
inline constexpr char VName[] = "VName";
inline constexpr char Geb[] = "Geb";
inline constexpr char Str[] = "Str";
inline constexpr char PLZ[] = "PLZ";
inline constexpr char Ort[] = "Ort";
inline constexpr char Land[] = "Land";
inline constexpr char Tel[] = "Tel";
inline constexpr char EMail[] = "EMail";
inline constexpr char StID[] = "StID";
inline constexpr char BInh[] = "BInh";
inline constexpr char BKto[] = "BKto";
inline constexpr char BInst[] = "BInst";
inline constexpr char BBLZ[] = "BBLZ";
inline constexpr char BIBAN[] = "BIBAN";
inline constexpr char BBIC[] = "BBIC";
inline constexpr char StNr[] = "StNr";
inline constexpr char FAmt[] = "FAmt";
inline constexpr char AnredeP[] = "AnredeP";
inline constexpr char TitelP[] = "TitelP";
inline constexpr char NNameP[] = "NNameP";
inline constexpr char VNameP[] = "VNameP";
inline constexpr char GebP[] = "GebP";
inline constexpr char StIDP[] = "StIDP";
inline constexpr char StNrP[] = "StNrP";
inline constexpr char BMG[] = "BMG";
inline constexpr char VV[] = "VV";
} // namespace OvlTag

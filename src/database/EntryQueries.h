#pragma once
// The statements of the category store that run once per category or per date. They are
// named here so that a test can ask the engine how it runs them (each must use an index).

namespace kv::entrysql {

inline constexpr const char* ById = "SELECT * FROM Entries WHERE Ent_ID = ?";
inline constexpr const char* ByDateCode = "SELECT * FROM Entries WHERE Ent_DateCode = ?";
inline constexpr const char* ParentOf = "SELECT Ent_ParentID FROM Entries WHERE Ent_ID = ?";
inline constexpr const char* Children = "SELECT * FROM Entries WHERE Ent_ParentID = ? ORDER BY Ent_ID";
inline constexpr const char* TopLevel = "SELECT * FROM Entries WHERE Ent_ParentID IS NULL ORDER BY Ent_ID";
inline constexpr const char* All = "SELECT * FROM Entries ORDER BY Ent_ID";

} // namespace kv::entrysql

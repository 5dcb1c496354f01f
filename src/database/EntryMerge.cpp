/*
 * Sorts the categories below a root into groups that share one path. GroupEntriesByPath extends
 * the parent's key by each child's caption and date code, then collects equal keys in a map. That
 * map is ordered by CompareEntryPathKeys, so one comparison decides both what belongs together and
 * the order of the result.
 */
#include "database/EntryMerge.h"

#include "common/DateCodes.h"
#include "database/engine/UnicodeText.h"

#include <QHash>

#include <map>

QString EntryCaption(const TEntryInfo& entry)
{
    return entry.DateCode.isEmpty() ? entry.Description : DateCodeCaption(entry.DateCode);
}

int CompareEntryPathKeys(const TEntryPathKey& a, const TEntryPathKey& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (const int c = kv::db::CompareNoCase(a.at(i).Caption, b.at(i).Caption); c != 0)
            return c;
        // Keeps a date category apart from a plain one whose description reads like its caption.
        if (const int c = a.at(i).DateCode.compare(b.at(i).DateCode); c != 0)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

struct KeyLess {
    bool operator()(const TEntryPathKey& a, const TEntryPathKey& b) const { return CompareEntryPathKeys(a, b) < 0; }
};

} // namespace

QList<TEntryMixHelp> GroupEntriesByPath(const TEntryInfos& subtree)
{
    if (subtree.isEmpty())
        return {};
    // Each key is built from the parent's, which the subtree order puts first.
    QHash<int32_t, TEntryPathKey> keys;
    // The root has the empty path; the loop starts behind it, so it joins no group.
    keys.insert(subtree.first().EntID, TEntryPathKey{});
    std::map<TEntryPathKey, TEntryMixHelp, KeyLess> groups;
    for (qsizetype i = 1; i < subtree.size(); ++i) {
        const TEntryInfo& entry = subtree.at(i);
        // A category without a known parent gets no key, so those below it drop out too; a
        // repeated EntID counts once.
        const auto parent = keys.constFind(entry.ParentID);
        if (parent == keys.constEnd() || keys.contains(entry.EntID))
            continue;
        TEntryPathKey key = *parent;
        key.append({EntryCaption(entry), entry.DateCode});
        keys.insert(entry.EntID, key);
        // Siblings "Rot" (5) and "rot" (9) without date codes give EntID 5, OtherIDs 9, Count 2.
        auto [it, added] = groups.try_emplace(std::move(key));
        TEntryMixHelp& group = it->second;
        if (added) {
            group.EntID = entry.EntID;
            group.Count = 1;
        } else {
            group.OtherIDs.append(entry.EntID);
            ++group.Count;
        }
    }
    QList<TEntryMixHelp> out;
    out.reserve(static_cast<qsizetype>(groups.size()));
    for (auto& [key, group] : groups)
        out.append(std::move(group));
    return out;
}

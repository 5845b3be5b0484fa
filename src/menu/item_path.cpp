// SPDX-License-Identifier: MIT
// item_path.cpp - caption slugs, paths, lookup by path and the nearest names for a typo.
#include "menu/item_path.h"

#include <algorithm>
#include <numeric>

#include "app/ascii_case.h"

namespace zelvik {

namespace {

// Works on a copy, byte by byte. FindItemByNameOrPath needs it because slugs are already in lower
// case while the text it is given may not be.
std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

// The search resumes where the last piece was cut, so neighbouring pieces go too: "&&" loses both
// characters. `piece` must not be empty: an empty one is found again at the same place and the
// loop would never end.
void EraseAll(std::string& text, std::string_view piece)
{
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

// Levenshtein distance in letters of either case alike.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough. Before round i, row[j] is the cost of turning the
    // first i - 1 letters of `a` into the first j of `b`; the starting row 0, 1, 2... is the cost
    // of inserting j letters.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // `diagonal` is the previous round's row[j - 1], which this round has already
            // overwritten. "blurr" against "blur" ends at 1: four matches cost nothing and one
            // deletion is left.
            const std::size_t replace = diagonal + (LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Every item below `parent` but the separators, in menu order, with its path.
template <class Item, class Visit>
void ForEachItem(Item& parent, const std::string& parentPath, Visit&& visit)
{
    for (Item& item : parent.Items) {
        if (item.IsSeparator()) continue;
        const std::string slug = CaptionSlug(item.Caption);
        const std::string path = parentPath.empty() ? slug : parentPath + "/" + slug;
        visit(item, path);
        ForEachItem(item, path, visit);
    }
}

}  // namespace

std::string CaptionSlug(std::string_view caption)
{
    std::string slug(caption);
    // The marks go before the trimming because removing one can bare a blank: "&80 fps (!)"
    // becomes "80 fps " with a blank at the end, then "80 fps", then "80-fps".
    EraseAll(slug, "&");
    EraseAll(slug, "...");
    EraseAll(slug, "(!)");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto first = std::find_if_not(slug.begin(), slug.end(), blank);
    const auto last = std::find_if_not(slug.rbegin(), slug.rend(), blank).base();
    // For an all-blank caption `first` is the end and `last` the beginning, so this test prevents
    // a reversed range and gives an empty slug.
    std::string trimmed = first < last ? std::string(first, last) : std::string();
    for (char& c : trimmed) c = blank(c) ? '-' : LowerAscii(c);
    return trimmed;
}

std::string ItemPath(const MenuItem& item, const MenuItem& root)
{
    std::string path = CaptionSlug(item.Caption);
    // Climbs towards `root`, putting each submenu's slug in front and leaving out root's own. With
    // Parent unset the climb ends at once and only the item's own slug remains.
    for (const MenuItem* parent = item.Parent; parent != nullptr && parent != &root; parent = parent->Parent)
        path = CaptionSlug(parent->Caption) + "/" + path;
    return path;
}

MenuItem* FindItemByNameOrPath(MenuItem& root, std::string_view text)
{
    if (text.empty()) return nullptr;
    // A match on `root` itself doesn't count and falls through to the path search. A separator can
    // be found here by its name, but not below by path, as ForEachItem skips it.
    if (MenuItem* named = root.Find(std::string(text)); named != nullptr && named != &root) return named;
    const std::string wanted = LowerCase(text);
    MenuItem* found = nullptr;
    ForEachItem(root, "", [&](MenuItem& item, const std::string& path) {
        if (found == nullptr && path == wanted) found = &item;
    });
    return found;
}

std::vector<std::string> NearestCommandNames(const MenuItem& root, std::string_view text, std::size_t count)
{
    struct Candidate {
        std::size_t distance;
        std::size_t order;  // menu order, for ties
        std::string shown;
    };
    std::vector<Candidate> candidates;
    const bool oneStep = text.find('/') == std::string_view::npos;
    ForEachItem(root, "", [&](const MenuItem& item, const std::string& path) {
        if (item.OnClick == nullptr) return;
        std::size_t byPath = EditDistance(text, path);
        // Text without a slash may be meant as the last step alone: "80-fp" is 1 edit from
        // "80-fps" but 14 from "refresh-rate/80-fps". For a top-level path rfind gives npos, and
        // npos + 1 is 0, so the whole path is compared.
        if (oneStep) byPath = std::min(byPath, EditDistance(text, path.substr(path.rfind('/') + 1)));
        const std::size_t byName = EditDistance(text, item.Name);
        // The size before the push numbers the candidates from 0 in menu order. On equal distances
        // the path is shown, and in full even if only its last step was near.
        candidates.push_back({std::min(byPath, byName), candidates.size(), byName < byPath ? item.Name : path});
    });
    // std::sort with the order as tie-break rather than std::stable_sort, whose temporary buffer
    // AddressSanitizer reports as a new/free mismatch with this standard library.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    std::vector<std::string> nearest;
    for (std::size_t i = 0; i < candidates.size() && i < count; ++i) nearest.push_back(candidates[i].shown);
    return nearest;
}

std::string NoCommandMessage(MenuItem& root, std::string_view text)
{
    // OnClick isn't looked at here, so a found item is reported as having no command; the caller
    // must have established that first.
    const MenuItem* item = FindItemByNameOrPath(root, text);
    std::string message = item == nullptr ? "no menu item named '" + std::string(text) + "'"
                                          : "menu item '" + std::string(text) + "' has no command";
    const std::vector<std::string> nearest = NearestCommandNames(root, text);
    for (std::size_t i = 0; i < nearest.size(); ++i) message += (i == 0 ? " (nearest: " : ", ") + nearest[i];
    return nearest.empty() ? message : message + ")";
}

}  // namespace zelvik

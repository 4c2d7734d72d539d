/*
 * Keeps the seven label colours in two row orders and turns a colour's shown text back into its
 * stored name. Both tables pair the same texts, icons and names, so a change to a colour in one
 * has to be made in the other as well.
 */
#include "emap/page/emap_colours.h"

#include "app/language_text_table.h"

namespace emapcolours {

namespace {

constexpr Colour kHotRegionRows[] = {
    {Text::Green, 1, "green"},   {Text::White, 6, "white"}, {Text::Red, 0, "red"},
    {Text::Yellow, 4, "yellow"}, {Text::Gray, 2, "gray"},   {Text::Blue, 5, "blue"},
    {Text::Black, 3, "black"},
};

constexpr Colour kPropertyRows[] = {
    {Text::Red, 0, "red"},     {Text::Green, 1, "green"},   {Text::Gray, 2, "gray"},
    {Text::Black, 3, "black"}, {Text::Yellow, 4, "yellow"}, {Text::Blue, 5, "blue"},
    {Text::White, 6, "white"},
};

}  // namespace

const Colour *hotRegionRows(int *count)
{
    *count = int(sizeof(kHotRegionRows) / sizeof(kHotRegionRows[0]));
    return kHotRegionRows;
}

const Colour *propertyRows(int *count)
{
    *count = int(sizeof(kPropertyRows) / sizeof(kPropertyRows[0]));
    return kPropertyRows;
}

QString nameOfText(const QString &shown)
{
    int count = 0;
    const Colour *rows = propertyRows(&count);
    for (int i = 0; i < count; ++i) {
        if (textById(rows[i].textId) == shown)
            return QString::fromLatin1(rows[i].name);
    }
    // A text that matches no row, for instance a name that was already stored, passes through
    // unchanged.
    return shown;
}

}  // namespace emapcolours

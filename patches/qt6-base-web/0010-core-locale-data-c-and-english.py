#!/usr/bin/env python3
"""core: the locale data of C and English (United States) only

Run as: python3 0010-core-locale-data-c-and-english.py QTBASE-SOURCE-FOLDER

Qt compiles the CLDR data of every locale it knows into QtCore: about 540 kB of a page's
module (some 125 kB of its brotli download), kept whole by the linker because QLocale indexes
its tables at run time. The program's texts and numbers are its own and take no locale, so the
page keeps the C locale and, for QLocale::English, English in the United States; a page asked
for any other locale (the browser's language, through LANG) gets C, as Qt gives for a locale it
has no data for. The rest of QLocale (names and codes of languages, scripts and territories,
likely subtags) is untouched.

The tables are cut here rather than by a diff, which would be as long as the tables: the
locale rows kept are copied with their strings, the strings' offsets made to fit, and the
language index and the Gregorian calendar's month names (one row per locale, in the same order)
follow. Not a fault of Qt, so no later Qt changes it.
"""
import pathlib
import re
import sys

KEPT = ("C/AnyScript/AnyTerritory", "English/Latin/United States")

# The string table of each offset column of a QLocaleData row, in the order of the struct's
# ForEachQLocaleRange (qlocale_p.h): list patterns, single characters, date and time formats,
# day names, AM and PM, byte units, currency symbol, name and formats, endonyms.
LOCALE_TABLES = (
    ["list_pattern_part_data"] * 4 + ["single_character_data"] * 12 + ["date_format_data"] * 2
    + ["time_format_data"] * 2 + ["days_data"] * 6 + ["am_data", "pm_data"]
    + ["byte_unit_data"] * 3 + ["currency_symbol_data", "currency_display_name_data"]
    + ["currency_format_data"] * 2 + ["endonyms_data"] * 2
)
# A calendar row: language, script, territory, then six month-name ranges into months_data.
CALENDAR_TABLES = ["months_data"] * 6


def block(text, opening):
    """The start and end of the array that opens with the given declaration."""
    start = text.index(opening)
    body = text.index("{", start + len(opening) - 1)
    end = text.index("\n};", body)
    return start, body + 1, end


def numbers(text, opening):
    """The array's values, its comments ("// trailing 0") left out."""
    start, body, end = block(text, opening)
    values = re.sub(r"//[^\n]*", "", text[body:end])
    return [int(v, 0) for v in re.findall(r"0x[0-9a-fA-F]+|\d+", values)]


def replace_numbers(text, opening, values, per_line=20):
    start, body, end = block(text, opening)
    lines = [", ".join(f"0x{v:x}" for v in values[i:i + per_line]) for i in range(0, len(values), per_line)]
    return text[:body] + "\n" + ",\n".join(lines or ["0x0"]) + text[end:]


def cut_rows(text, opening, ranges, tables):
    """Keeps the rows of the array opening with `opening` named by KEPT (and its trailing row),
    rewriting their `ranges` (offset, size) pairs into new string tables. Returns the new text,
    the kept rows' (language, old index) and the new tables."""
    start, body, end = block(text, opening)
    rows = []
    for line in text[body:end].splitlines():
        m = re.match(r"\s*\{(.*)\}\s*,?\s*//\s*(.*?)\s*$", line)
        if m:
            rows.append((re.findall(r"\{[^{}]*\}|[^,\s{}]+", m.group(1)), m.group(2)))
    kept = [(i, fields, name) for i, (fields, name) in enumerate(rows)
            if name in KEPT or i == len(rows) - 1]
    if [name for _, _, name in kept[:-1]] != list(KEPT):
        raise SystemExit(f"{opening}: the rows {KEPT} are not all there, in that order")
    old = {t: numbers(text, f"{t}[] = {{") for t in set(tables)}
    new = {t: [] for t in set(tables)}
    placed = {}
    out = []
    for _, fields, name in kept:
        fields = list(fields)
        for k, table in enumerate(tables):
            offset, size = int(fields[3 + k]), int(fields[3 + ranges + k])
            if size == 0:
                fields[3 + k] = "0"
                continue
            key = (table, offset, size)
            if key not in placed:
                placed[key] = len(new[table])
                new[table] += old[table][offset:offset + size]
            fields[3 + k] = str(placed[key])
        out.append("    { " + ", ".join(fields) + " }, // " + name)
    out[-1] = out[-1].replace(" }, //", " } //")
    text = text[:body] + "\n" + "\n".join(out) + text[end:]
    for table, values in new.items():
        if max(len(values), 1) > 0xffff:
            raise SystemExit(f"{table}: too long")
        text = replace_numbers(text, f"{table}[] = {{", values)
    return text, [(int(fields[0]), i) for i, fields, _ in kept[:-1]]


def main(source):
    qtbase = pathlib.Path(source)
    locale_file = qtbase / "src/corelib/text/qlocale_data_p.h"
    calendar_file = qtbase / "src/corelib/time/qromancalendar_data_p.h"
    text = locale_file.read_text(encoding="utf-8")
    text, kept = cut_rows(text, "static constexpr QLocaleData locale_data[] = {",
                          len(LOCALE_TABLES), LOCALE_TABLES)
    # locale_index: for each language, its first row; 0 (C) for a language without one.
    index = numbers(text, "static constexpr quint16 locale_index[] = {")
    first = {}
    for row, (language, _) in enumerate(kept):
        first.setdefault(language, row)
    index = [first.get(language, 0) for language in range(len(index) - 1)] + [0]
    text = replace_numbers(text, "static constexpr quint16 locale_index[] = {", index)
    locale_file.write_text(text, encoding="utf-8")

    text = calendar_file.read_text(encoding="utf-8")
    text, calendar_kept = cut_rows(text, "static const QCalendarLocale locale_data[] = {",
                                   len(CALENDAR_TABLES), CALENDAR_TABLES)
    if calendar_kept != kept:
        raise SystemExit("the calendar's rows are not the locales' rows")
    calendar_file.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.split("\n\n")[1])
    main(sys.argv[1])

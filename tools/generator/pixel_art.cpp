// pixel_art.cpp -- the parser of the text pixel-art files
#include "pixel_art.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Turns a text art file into named canvases in one pass over its lines, and serves lookups on the
// result. The first word of a line picks the section, and a grid takes the rows after it straight
// from the line list. Colours are resolved while a grid is read, so its palette and size must come
// earlier in the file. Errors print the path and a line counted from 1, or 0 where no line
// applies, and end the program, so callers get no failure value.
[[noreturn]] static void Fail(const std::string& path, int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, why.c_str());
    std::exit(1);
}

// Dropping "\r" lets files with Windows line ends pass the exact row width check.
static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

PixelArt LoadPixelArt(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path, 0, "cannot open");
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);

    PixelArt art;
    art.path = path;
    std::map<char, Rgb> palette;
    bool inPalette = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + 1;
        std::string line = Trim(lines[i]);
        // Since this skip comes first, '#' cannot be defined as a palette symbol.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "size") {
            if (!(words >> art.cellW >> art.cellH) || art.cellW <= 0 || art.cellH <= 0)
                Fail(path, lineNo, "size needs a width and a height");
            inPalette = false;
        } else if (key == "palette") {
            inPalette = true;
        } else if (key == "option") {
            for (std::string w; words >> w;) art.options.push_back(w);
            inPalette = false;
        } else if (key == "grid") {
            std::string name, mode;
            if (!(words >> name)) Fail(path, lineNo, "grid needs a name");
            words >> mode;
            bool mirror = mode == "mirror";
            if (!mode.empty() && !mirror) Fail(path, lineNo, "unknown grid mode " + mode);
            // Accepted sizes are positive, so zero means no size line has been read yet.
            if (art.cellW == 0) Fail(path, lineNo, "size must come before the first grid");
            if (art.cells.count(name)) Fail(path, lineNo, "grid " + name + " given twice");
            int rowW = mirror ? art.cellW / 2 : art.cellW;
            Canvas c = MakeCanvas(art.cellW, art.cellH, kClear);
            for (int y = 0; y < art.cellH; ++y) {
                // Moves the outer loop's own index, so rows are not parsed as keywords and blank
                // or '#' lines among them are not skipped. A grid at index 10 with 16 rows uses 11
                // to 26, and parsing resumes at 27.
                ++i;
                if (i >= lines.size()) Fail(path, lineNo, "grid " + name + " ends early");
                std::string row = Trim(lines[i]);
                if (static_cast<int>(row.size()) != rowW)
                    Fail(path, static_cast<int>(i) + 1,
                         "row has " + std::to_string(row.size()) + " symbols, wants " + std::to_string(rowW));
                for (int x = 0; x < rowW; ++x) {
                    auto it = palette.find(row[x]);
                    if (it == palette.end())
                        Fail(path, static_cast<int>(i) + 1, std::string("symbol '") + row[x] + "' not in the palette");
                    Put(c, x, y, it->second);
                    // With a width of 16, symbol 0 fills columns 0 and 15, and symbol 7 fills 7
                    // and 8.
                    if (mirror) Put(c, art.cellW - 1 - x, y, it->second);
                }
            }
            art.names.push_back(name);
            art.cells[name] = c;
            inPalette = false;
        } else if (inPalette) {
            int r, g, b;
            // Only three numbers are read, so text after them is ignored.
            if (key.size() != 1 || !(words >> r >> g >> b) || r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255)
                Fail(path, lineNo, "palette entries are: SYMBOL R G B");
            // A repeated symbol replaces its colour for later grids only; finished ones hold
            // pixels.
            palette[key[0]] = Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        } else {
            Fail(path, lineNo, "unknown line: " + line);
        }
    }
    return art;
}

bool HasOption(const PixelArt& art, const std::string& word) {
    for (const std::string& w : art.options)
        if (w == word) return true;
    return false;
}

// The reference points into `art`, which must outlive it.
const Canvas& ArtCell(const PixelArt& art, const std::string& name) {
    auto it = art.cells.find(name);
    if (it == art.cells.end()) Fail(art.path, 0, "no grid named " + name);
    return it->second;
}

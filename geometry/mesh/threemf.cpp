// 3MF: a zip package of three parts, [Content_Types].xml, _rels/.rels and
// 3D/3dmodel.model, the last holding one object: the welded mesh's
// positions (a vertex per position, whatever the colours: printers want one
// closed surface) and its triangles, in the unit asked for, with the shape's
// colour as a base material (the two-colour shapes: each corner's colour,
// one base material per colour).
//
// The package is written here, not by a library: its entries are stored, as
// the package format allows, so nothing but a CRC-32 is needed. lib3mf is
// packaged by Debian but not for the Windows cross build, which builds the
// mesh library too, and zlib would make every user of the installed static
// library (its pkg-config and CMake files, the Debian -dev package) link it
// only to compress the model.
#include <array>
#include <cstring>
#include <map>
#include <string>

#include "writers.h"

#ifndef SHAPESDEMO_VERSION
#define SHAPESDEMO_VERSION "unknown"
#endif

namespace kogl::mesh_parts {

namespace {

std::uint32_t crc32(const std::string &s) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (const char ch : s)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

const char *unit_name(mesh_units u) {
    switch (u) {
        case mesh_units::centimetre:
            return "centimeter";
        case mesh_units::metre:
            return "meter";
        case mesh_units::inch:
            return "inch";
        case mesh_units::millimetre:
            break;
    }
    return "millimeter";
}

// #RRGGBBAA of a display colour, each part clamped to 0-1.
std::string display_colour(const colour &c) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "#";
    for (const float f : {c.r, c.g, c.b, c.a}) {
        const double v = std::round(double(f < 0 ? 0 : f > 1 ? 1 : f) * 255);
        const int b = int(v);
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

struct part {
    std::string name, data;
};

void le16(std::string &s, std::uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void le32(std::string &s, std::uint32_t v) {
    le16(s, v & 0xffff);
    le16(s, v >> 16);
}

// A zip file's header of a stored part, local (with the data after it) or
// in the central directory (with the local header's offset). The date is
// 1980-01-01 00:00, so a file's bytes depend on the shape alone.
std::string zip_header(const part &p, bool central, std::uint32_t offset) {
    std::string h;
    le32(h, central ? 0x02014b50 : 0x04034b50);
    if (central)
        le16(h, 20);  // made by: version 2.0
    le16(h, 10);      // needed: 1.0, a stored part
    le16(h, 0);       // no flags
    le16(h, 0);       // stored
    le16(h, 0);       // 00:00
    le16(h, 0x21);    // 1980-01-01
    le32(h, crc32(p.data));
    le32(h, std::uint32_t(p.data.size()));
    le32(h, std::uint32_t(p.data.size()));
    le16(h, std::uint32_t(p.name.size()));
    le16(h, 0);  // no extra field
    if (central) {
        le16(h, 0);  // no comment
        le16(h, 0);  // disk 0
        le16(h, 0);  // internal attributes
        le32(h, 0);  // external attributes
        le32(h, offset);
    }
    return h + p.name;
}

void write_zip(const std::vector<part> &parts, byte_sink &out) {
    std::uint64_t total = 22;
    for (const part &p : parts)
        total += 30 + 46 + 2 * p.name.size() + p.data.size();
    if (total > 0xffffffffu)
        fail(mesh_error::bad_records, "the 3MF file would take " + std::to_string(total) +
                                          " bytes, more than a zip file without zip64 holds");
    std::string directory;
    std::uint32_t offset = 0;
    for (const part &p : parts) {
        const std::string local = zip_header(p, false, 0);
        out.put(local);
        out.put(p.data);
        directory += zip_header(p, true, offset);
        offset += std::uint32_t(local.size() + p.data.size());
    }
    out.put(directory);
    std::string end;
    le32(end, 0x06054b50);
    le16(end, 0);  // this disk
    le16(end, 0);  // the directory's disk
    le16(end, std::uint32_t(parts.size()));
    le16(end, std::uint32_t(parts.size()));
    le32(end, std::uint32_t(directory.size()));
    le32(end, offset);
    le16(end, 0);  // no comment
    out.put(end);
}

void number(std::string &s, float v) {
    char text[decimal_room];
    s.append(text, std::size_t(decimal(text, v + 0.0f) - text));
}
void number(std::string &s, std::uint32_t v) {
    char text[decimal_room];
    s.append(text, std::size_t(decimal(text, std::int64_t(v)) - text));
}

}  // namespace

mesh_stats write_3mf(const indexed_mesh &m, mesh_units units, const shape_material &mat,
                     byte_sink &out) {
    // One vertex per position: the first vertex of each position number.
    std::uint32_t places = 0;
    for (const std::uint32_t p : m.place)
        places = std::max(places, p + 1);
    std::vector<std::int64_t> first(places, -1);
    for (std::size_t v = 0; v < m.place.size(); ++v)
        if (first[m.place[v]] < 0)
            first[m.place[v]] = std::int64_t(v);
    // The base materials: the shape's colour, or each distinct corner colour.
    std::vector<colour> bases;
    std::vector<std::uint32_t> base_of;
    if (m.colours.empty())
        bases.push_back(mat.base);
    else {
        std::map<std::array<float, 4>, std::uint32_t> seen;
        for (const colour &c : m.colours) {
            const auto [at, fresh] =
                seen.try_emplace({c.r, c.g, c.b, c.a}, std::uint32_t(bases.size()));
            if (fresh)
                bases.push_back(c);
            base_of.push_back(at->second);
        }
    }

    std::string model =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + std::string(unit_name(units)) +
        "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
        " <metadata name=\"Application\">shapesdemo " SHAPESDEMO_VERSION "</metadata>\n"
        " <resources>\n  <basematerials id=\"1\">\n";
    for (std::size_t b = 0; b < bases.size(); ++b)
        model += "   <base name=\"shape" + (b ? " " + std::to_string(b + 1) : std::string()) +
                 "\" displaycolor=\"" + display_colour(bases[b]) + "\"/>\n";
    model += "  </basematerials>\n  <object id=\"2\" type=\"model\" pid=\"1\" pindex=\"0\">\n"
             "   <mesh>\n    <vertices>\n";
    for (std::uint32_t p = 0; p < places; ++p) {
        const vec &at = m.positions[std::size_t(first[std::size_t(p)])];
        model += "     <vertex x=\"";
        number(model, at.x);
        model += "\" y=\"";
        number(model, at.y);
        model += "\" z=\"";
        number(model, at.z);
        model += "\"/>\n";
    }
    model += "    </vertices>\n    <triangles>\n";
    // A triangle whose corners differ by colour alone has two on one
    // position here: it has no area and is left out.
    std::int64_t kept = 0;
    for (std::size_t t = 0; t < m.triangles(); ++t) {
        const std::uint32_t *v = &m.index[3 * t];
        const std::uint32_t a = m.place[v[0]], b = m.place[v[1]], c = m.place[v[2]];
        if (a == b || b == c || a == c)
            continue;
        ++kept;
        model += "     <triangle v1=\"";
        number(model, a);
        model += "\" v2=\"";
        number(model, b);
        model += "\" v3=\"";
        number(model, c);
        if (!base_of.empty()) {
            model += "\" pid=\"1\" p1=\"";
            number(model, base_of[v[0]]);
            model += "\" p2=\"";
            number(model, base_of[v[1]]);
            model += "\" p3=\"";
            number(model, base_of[v[2]]);
        }
        model += "\"/>\n";
    }
    model += "    </triangles>\n   </mesh>\n  </object>\n </resources>\n"
             " <build>\n  <item objectid=\"2\"/>\n </build>\n</model>\n";

    const std::vector<part> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"model\" "
         "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>\n"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
         "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
         "</Relationships>\n"},
        {"3D/3dmodel.model", std::move(model)},
    };
    write_zip(parts, out);
    return {std::int64_t(places), kept, m.dropped + std::int64_t(m.triangles()) - kept};
}

}  // namespace kogl::mesh_parts

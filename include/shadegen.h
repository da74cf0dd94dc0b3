/*
 * shadegen.h: shading tables for 256-colour palettes.
 *
 * A shading table gives, for every colour of a palette and every offset
 * from -127 to +127, the colour of the same palette that many steps darker
 * or lighter, so that shading a pixel is one lookup:
 *
 *     uint8_t table[SHADEGEN_TABLE_SIZE];
 *     if (shadegen_table(palette, 8, table) != SHADEGEN_OK) ...;
 *     pixel = table[256 * pixel + 128 + steps];     steps: -127 .. 127
 *
 * The table: 256 rows of 256 palette indices, row by row, no header.
 *
 *     byte 256 * c + k  =  row c, column k  (c, k = 0..255)
 *
 *     column   0          always 0
 *     columns  1 .. 127   c made 127 .. 1 steps darker
 *     column   128        c itself
 *     columns  129 .. 255 c made 1 .. 127 steps lighter
 *
 * A colour's lighter step is the nearest palette colour (squared distance
 * in RGB at 6 bits per component, the three weighed equally) that is at
 * least as high in all three components and higher in at least one; among
 * equally near colours the lowest index wins, and a colour with no such
 * neighbour is its own step. The darker step mirrors it. Steps chained
 * from a colour make its ramp, which ends by repeating a colour that is
 * its own step. The table is byte for byte the file shades.dat that the
 * shadegen program writes.
 *
 * A palette is 768 bytes: red, green and blue of colours 0 to 255. With
 * bits = 8 the components are as image files store them (0..255) and are
 * shifted right by 2 first, as the shadegen program does; with bits = 6
 * they are already 0..63.
 *
 * A palette of fewer colours (most palettes artists make have 4 to 64) is
 * tabled as itself with the calls ending in _n: only its first `colours`
 * entries are steps of anything, and each entry past them is its own step.
 * Its table's rows 0 to colours - 1 then name only its colours; rows from
 * `colours` on hold their own index in every column but column 0. A
 * 16-colour palette:
 *
 *     shadegen_palette_file file;
 *     shadegen_palette_file_read(bytes, size, &file);    file.colours == 16
 *     shadegen_table_n(file.palette, file.colours, 8, table);
 *     table[256 * 3 + 128 - 2]    colour 3 two steps darker: one of 0..15
 *     table[256 * 40 + 128 - 2]   40: a row past the colours holds its own index
 *
 * Every call is reentrant and safe from any thread: the library keeps no
 * state, allocates nothing, prints nothing and never exits. Pointers are
 * checked: a null one gets SHADEGEN_ERR_NULL. A call that returns anything
 * but SHADEGEN_OK leaves its outputs as they were (shadegen_pcx_decode and
 * shadegen_palette_file_describe excepted, as they say). Outputs may overlap
 * inputs, but for the pixels of shadegen_pcx_decode.
 *
 * The library is C99 and links without a C++ runtime.
 */
#ifndef SHADEGEN_H
#define SHADEGEN_H

/* A C header: C's typedefs and C's library headers, whatever a C++ checker
   would prefer. NOLINTBEGIN(modernize-use-using,modernize-deprecated-headers) */

#include <stddef.h>
#include <stdint.h>

#define SHADEGEN_VERSION_MAJOR 1
#define SHADEGEN_VERSION_MINOR 3
#define SHADEGEN_VERSION_PATCH 0
#define SHADEGEN_VERSION_STRING "1.3.0"
/* MAJOR * 10000 + MINOR * 100 + PATCH, as shadegen_version() returns it. */
#define SHADEGEN_VERSION 10300

/* How the calls are declared. On Windows they are exported by the DLL as it
   is built (SHADEGEN_BUILDING_DLL) and imported from it by its users, but
   for users of the static library, who define SHADEGEN_STATIC (the CMake
   target shadegen::shadegen_static and pkg-config --static do). Elsewhere
   they are the shared library's visible symbols. */
#if defined(_WIN32) && defined(SHADEGEN_BUILDING_DLL)
#define SHADEGEN_API __declspec(dllexport)
#elif defined(_WIN32) && !defined(SHADEGEN_STATIC)
#define SHADEGEN_API __declspec(dllimport)
#elif defined(__GNUC__) && !defined(_WIN32)
#define SHADEGEN_API __attribute__((visibility("default")))
#else
#define SHADEGEN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    SHADEGEN_COLOURS = 256,
    SHADEGEN_PALETTE_SIZE = 768, /* bytes of a palette */
    SHADEGEN_TABLE_SIZE = 65536, /* bytes of a table */
    SHADEGEN_CENTRE = 128        /* the column of each row holding its own colour */
};

/* The largest image and file read: every reader of this library and of its
   programs and page holds images and files to these before it sizes
   anything from a header. */
enum {
    SHADEGEN_MAX_IMAGE_SIDE = 32767,      /* pixels a side */
    SHADEGEN_MAX_IMAGE_PIXELS = 16777216, /* pixels in all: 4096 x 4096 */
    SHADEGEN_MAX_FILE_SIZE = 268435456    /* bytes of a file the programs and the page read: 256 MiB */
};

/* What a call says of its inputs. The numbers are stable. */
typedef enum shadegen_status {
    SHADEGEN_OK = 0,
    SHADEGEN_ERR_NULL = 1,               /* a pointer that must not be null is */
    SHADEGEN_ERR_BITS = 2,               /* bits is neither 6 nor 8 */
    SHADEGEN_ERR_RANGE = 3,              /* a 6-bit palette holds a value over 63 */
    SHADEGEN_ERR_NO_PALETTE = 4,         /* fewer than 768 bytes: no palette at the end */
    SHADEGEN_ERR_NOT_PCX = 5,            /* no PCX header */
    SHADEGEN_ERR_PCX_ENCODING = 6,       /* a PCX encoding other than run-length */
    SHADEGEN_ERR_PCX_DIMENSIONS = 7,     /* impossible PCX bounds or line length */
    SHADEGEN_ERR_PCX_TOO_LARGE = 8,      /* over SHADEGEN_MAX_IMAGE_SIDE a side or SHADEGEN_MAX_IMAGE_PIXELS */
    SHADEGEN_ERR_PCX_TRUNCATED = 9,      /* the image data ends early */
    SHADEGEN_ERR_PCX_KIND = 10,          /* not an 8-bit single-plane image: nothing to decode */
    SHADEGEN_ERR_BUFFER_SIZE = 11,       /* an output buffer of the wrong size */
    SHADEGEN_ERR_PALETTE_FORMAT = 12,    /* a file in none of the palette formats */
    SHADEGEN_ERR_TOO_MANY_COLOURS = 13,  /* a palette file of more than 256 colours */
    SHADEGEN_ERR_PALETTE_ENTRY = 14,     /* a line or field of a palette file that is not what it should be */
    SHADEGEN_ERR_PALETTE_EMPTY = 15,     /* a palette file of no colours */
    SHADEGEN_ERR_COLOURS = 16,           /* a number of colours outside 1..256 */
    SHADEGEN_ERR_SAME_ARRAY = 17,        /* the lighter and darker step maps are one array */
    SHADEGEN_ERR_NO_COLOUR_TABLE = 18,   /* an image whose pixels are colours, not palette indices */
    SHADEGEN_ERR_COLOUR_MODEL = 19,      /* swatches in CMYK or LAB, which have no one RGB colour */
    SHADEGEN_ERR_PALETTE_TRUNCATED = 20, /* the file ends before its palette does */
    SHADEGEN_ERR_NO_SUCH_PALETTE = 21,   /* fewer palettes in the file than the one asked for */
    /* What the image readers behind shadeview and the browser page say of
       an image's pixels (PNG, GIF, BMP, Aseprite; PCX has its own above). */
    SHADEGEN_ERR_IMAGE_TOO_LARGE = 22,     /* over SHADEGEN_MAX_IMAGE_SIDE a side or SHADEGEN_MAX_IMAGE_PIXELS */
    SHADEGEN_ERR_IMAGE_DIMENSIONS = 23,    /* an image of no pixels, or of bounds its format does not allow */
    SHADEGEN_ERR_IMAGE_TRUNCATED = 24,     /* the pixel data ends early */
    SHADEGEN_ERR_IMAGE_DAMAGED = 25,       /* the pixel data or the blocks around it are not what the format allows */
    SHADEGEN_ERR_IMAGE_TOO_MUCH_DATA = 26, /* compressed pixel data that inflates to more than the image */
    SHADEGEN_ERR_IMAGE_KIND = 27,          /* a kind of image whose pixels are not read (an RGB sprite, say) */
    SHADEGEN_ERR_NOT_IMAGE = 28            /* a file with no pixels: a palette file, not an image */
} shadegen_status;

/*
 * The table of a palette (see the top of this file), into `table`.
 * SHADEGEN_ERR_BITS for bits other than 6 and 8. A 6-bit palette with any
 * component over 63 gets SHADEGEN_ERR_RANGE, not a table: such a palette
 * is almost always an 8-bit one passed with the wrong `bits`. The table
 * may lie anywhere; one aligned to 64 bytes is filled fastest.
 */
SHADEGEN_API shadegen_status shadegen_table(const uint8_t palette[768], int bits, uint8_t table[65536]);

/*
 * The two step maps alone: lighter[c] and darker[c] are colour c's lighter
 * and darker step (c itself where there is none); columns 129 and 127 of
 * the table. Statuses as for shadegen_table, and SHADEGEN_ERR_SAME_ARRAY
 * when `lighter` and `darker` are the same array.
 */
SHADEGEN_API shadegen_status shadegen_step_maps(const uint8_t palette[768], int bits, uint8_t lighter[256],
                                                uint8_t darker[256]);

/*
 * The table of the palette's first `colours` entries (1 to 256): only they
 * are steps of any colour, and each entry from `colours` on is its own
 * lighter and darker step, so its row holds its own index in every column
 * but column 0, which is 0. Entries past `colours` are not read (with
 * bits = 6 not range-checked either). SHADEGEN_ERR_COLOURS for `colours`
 * outside 1..256; other statuses as for shadegen_table. With colours = 256
 * the table is exactly shadegen_table's.
 */
SHADEGEN_API shadegen_status shadegen_table_n(const uint8_t palette[768], int colours, int bits, uint8_t table[65536]);

/* The step maps of the first `colours` entries, as shadegen_table_n has them. */
SHADEGEN_API shadegen_status shadegen_step_maps_n(const uint8_t palette[768], int colours, int bits,
                                                  uint8_t lighter[256], uint8_t darker[256]);

/*
 * The palette of a 256-colour PCX file held in memory: its last 768 bytes,
 * as they are (8-bit; pass bits = 8 on), whatever its header says, as the
 * shadegen program takes it. SHADEGEN_ERR_NO_PALETTE when `size` is below
 * 768. `file` may be null when `size` is 0.
 */
SHADEGEN_API shadegen_status shadegen_pcx_palette(const uint8_t* file, size_t size, uint8_t palette[768]);

/* The image a PCX header describes. */
typedef struct shadegen_pcx_info {
    uint32_t width, height;  /* pixels; 0 where the header's bounds are reversed */
    uint8_t bits_per_pixel;  /* per plane, as the header says: 1, 2, 4 or 8 in a sound file */
    uint8_t planes;          /* as the header says: 1 to 4 in a sound file */
    uint16_t bytes_per_line; /* per plane, padding included */
    int indexed_8bit;        /* 1 for one palette index per pixel, which shadegen_pcx_decode decodes */
    int palette_marker;      /* 1 when the byte before the last 768 is 12, as in a 256-colour file */
} shadegen_pcx_info;

/*
 * Reads the 128-byte header of a whole PCX file in memory. Only an 8-bit
 * single-plane image, the kind shadegen_pcx_decode decodes, is checked: its
 * encoding, its dimensions and line length, and that the data between the
 * header and the palette could hold the image at all, so that a header
 * claiming a huge image in a small file is refused before any buffer is
 * sized from it. Other kinds are described as their headers say.
 */
SHADEGEN_API shadegen_status shadegen_pcx_header(const uint8_t* file, size_t size, shadegen_pcx_info* info);

/*
 * Decodes the run-length-encoded image of an 8-bit single-plane PCX file
 * into `pixels`: width * height palette indices, row by row, each line's
 * padding dropped. `pixels_size` must be exactly width * height
 * (SHADEGEN_ERR_BUFFER_SIZE otherwise); other kinds of image get
 * SHADEGEN_ERR_PCX_KIND. On SHADEGEN_ERR_PCX_TRUNCATED the pixels decoded
 * so far have been written.
 */
SHADEGEN_API shadegen_status shadegen_pcx_decode(const uint8_t* file, size_t size, uint8_t* pixels, size_t pixels_size);

/*
 * The formats shadegen_palette_file_read knows, and how it tells them
 * apart: by their contents, never by a file name, strictest signature
 * first. Text is UTF-8 (a byte-order mark is dropped) with lines ending in
 * LF, CR LF or CR; blank lines anywhere are skipped.
 *
 *  1. A signature at the start: PNG, GIF, RIFF PAL, ASE ("ASEF"), Aseprite
 *     (0xA5E0 at byte 4, a frame at 128), BMP ("BM" and a known header
 *     size), PCX (byte 10, a known version, run-length encoding, a known
 *     number of bits and planes).
 *  2. Text, by its first line: "GIMP Palette", "JASC-PAL"; else by its
 *     first colour line: AARRGGBB (Paint.NET, ";" comments), a hex colour
 *     or a count then hex colours (hex list), "R G B" (GIMP without its
 *     header, "#" comments). Every colour line must then be one.
 *  3. Any other file by its size: 772 bytes an Adobe colour table, 3 n
 *     bytes a raw palette of n colours (n = 1 to 256), k * 768 bytes a lump
 *     of k palettes. Text (a file of no control characters but tabs and
 *     line ends that has a line end or is UTF-8) is never one of these.
 */
typedef enum shadegen_palette_format {
    SHADEGEN_PALETTE_PCX = 1,       /* PCX image: 8-bit, its last 768 bytes as shadegen takes them; 1 to 4 bits,
                                       the header's 2 to 16 colours */
    SHADEGEN_PALETTE_RAW = 2,       /* 3 n bytes: red, green, blue of n colours, n = 1 to 256 */
    SHADEGEN_PALETTE_ACT = 3,       /* Adobe colour table of 772 bytes, with its number of colours */
    SHADEGEN_PALETTE_GIMP = 4,      /* GIMP: "GIMP Palette", "Name:", "Columns:", # comments, then "R G B name";
                                       or the colour lines alone */
    SHADEGEN_PALETTE_JASC = 5,      /* JASC-PAL: "JASC-PAL", a version, a count, then "R G B" or "R G B A" lines */
    SHADEGEN_PALETTE_HEX = 6,       /* hex list: "RRGGBB", "#RRGGBB", "#RRGGBBAA" (alpha dropped) or "0xRRGGBB"
                                       a line, perhaps after a line giving their count */
    SHADEGEN_PALETTE_PAINT_NET = 7, /* Paint.NET: ";" comments, then "AARRGGBB" lines; alpha dropped */
    SHADEGEN_PALETTE_RIFF = 8,      /* Microsoft RIFF "PAL " file: its "data" chunk's entries */
    SHADEGEN_PALETTE_LUMP = 9,      /* k * 768 bytes, k >= 2: k palettes of 256 colours (a game's palette lump) */
    SHADEGEN_PALETTE_ASE = 10,      /* Adobe Swatch Exchange: its RGB and Gray swatches, in order */
    SHADEGEN_PALETTE_PNG = 11,      /* indexed PNG image: its PLTE chunk */
    SHADEGEN_PALETTE_GIF = 12,      /* GIF image: the table its first image's pixels index, its local one, or else the
                                       global one */
    SHADEGEN_PALETTE_BMP = 13,      /* BMP image of 1, 2, 4 or 8 bits: its colour table (biClrUsed colours when
                                       set) */
    SHADEGEN_PALETTE_ASEPRITE = 14  /* Aseprite image: its first frame's palette chunk, new or old kind */
} shadegen_palette_format;

/* A palette read from a file. */
typedef struct shadegen_palette_file {
    uint8_t palette[768];           /* 8-bit red, green, blue; black past `colours` */
    int colours;                    /* how many colours the file gave, 1 to 256 */
    shadegen_palette_format format; /* which format it was */
} shadegen_palette_file;

/*
 * The palette of a file in memory in any of the formats artists keep
 * palettes in (shadegen_palette_format, which says how they are told
 * apart). Components are 8-bit in all of them, but for the binary palettes
 * that shadegen_palette_file_describe finds to be 6-bit. A file of fewer
 * than 256 colours fills the rest with black: table it with
 * shadegen_table_n. Statuses: SHADEGEN_ERR_PALETTE_FORMAT for a file in
 * none of the formats, SHADEGEN_ERR_TOO_MANY_COLOURS past 256 colours,
 * SHADEGEN_ERR_PALETTE_ENTRY for a colour or field that is malformed or out
 * of range (or a count the file does not keep), SHADEGEN_ERR_PALETTE_EMPTY
 * for no colours at all, SHADEGEN_ERR_PALETTE_TRUNCATED for a file that
 * ends before its palette, SHADEGEN_ERR_NO_COLOUR_TABLE for an image with
 * no palette (a 24-bit PCX, a true-colour PNG or BMP),
 * SHADEGEN_ERR_COLOUR_MODEL for swatches in CMYK or LAB.
 */
SHADEGEN_API shadegen_status shadegen_palette_file_read(const uint8_t* file, size_t size, shadegen_palette_file* out);

/*
 * The palette numbered `index` (from 0) of a file that holds several: a
 * lump of k * 768 bytes holds k. Any other file holds one, its index 0.
 * SHADEGEN_ERR_NO_SUCH_PALETTE for an index past the last; other statuses
 * as for shadegen_palette_file_read.
 */
SHADEGEN_API shadegen_status shadegen_palette_file_read_nth(const uint8_t* file, size_t size, int index,
                                                            shadegen_palette_file* out);

/* What a palette file is, whether or not its palette can be read. */
typedef struct shadegen_palette_file_info {
    shadegen_palette_format format; /* which format the file is in */
    shadegen_status status;         /* what shadegen_palette_file_read gives for it */
    int colours;                    /* the colours it holds, past 256 too where it says or lists them; 0 where
                                       they cannot be counted */
    int palettes;                   /* the palettes it holds: k for a lump, else 1 */
    int six_bit;                    /* 1 for a raw palette or lump whose every component is 0 to 63 (and not
                                       all 0): almost surely a 6-bit VGA palette, to be used with bits = 6 */
    size_t size;                    /* the file's size in bytes */
} shadegen_palette_file_info;

/*
 * Describes a file in memory as shadegen_palette_file_read sees it, into
 * `info`, so that a program can say what the file is and why its palette
 * cannot be used ("a GIMP palette of 448 colours", "a PCX image of only
 * 104 bytes"). Returns SHADEGEN_OK when the file is in one of the formats,
 * whatever reading its palette gives (info->status says), and
 * SHADEGEN_ERR_PALETTE_FORMAT when it is in none; on any status but OK,
 * `info` (when not null) is all zero.
 */
SHADEGEN_API shadegen_status shadegen_palette_file_describe(const uint8_t* file, size_t size,
                                                            shadegen_palette_file_info* info);

/* Steps from a colour until its ramp repeats a colour, over all 256 colours. */
typedef struct shadegen_ramp_lengths {
    int shortest;
    double median;
    int longest;
} shadegen_ramp_lengths;

/* Where a palette shades badly, as the shadeview program reports it. */
typedef struct shadegen_palette_report {
    int lighter_ends; /* colours that are their own lighter step */
    int darker_ends;  /* ... and their own darker step */
    int duplicates;   /* entries equal (at 6 bits) to an earlier entry */
    shadegen_ramp_lengths lighter, darker;
    int isolated_count;    /* colours with neither a lighter nor a darker step */
    uint8_t isolated[256]; /* 1 for each such colour, 0 for the others */
} shadegen_palette_report;

/* The report on a palette. Statuses as for shadegen_table. */
SHADEGEN_API shadegen_status shadegen_report(const uint8_t palette[768], int bits, shadegen_palette_report* report);

/* One colour of a palette, as it shades. */
typedef struct shadegen_colour_report {
    uint8_t lighter;      /* its lighter step: itself where there is none */
    uint8_t darker;       /* its darker step: itself where there is none */
    uint8_t lighter_ramp; /* steps lighter until its ramp repeats a colour; 0 when it ends the ramp */
    uint8_t darker_ramp;  /* steps darker until its ramp repeats a colour */
    uint8_t lighter_end;  /* 1: it is its own lighter step, so shades lighter than it repeat it */
    uint8_t darker_end;   /* 1: it is its own darker step */
    uint8_t isolated;     /* 1: it is its own lighter and darker step: it does not shade at all */
    uint8_t duplicate;    /* 1: the same colour (at the bits compared) as an earlier entry */
    uint8_t duplicate_of; /* the first entry of its colour: itself when `duplicate` is 0 */
} shadegen_colour_report;

/* A palette of `colours` colours, colour by colour and in sum. */
typedef struct shadegen_palette_report_n {
    int colours;                        /* the colours reported on, 1 to 256 */
    shadegen_palette_report summary;    /* as shadegen_report, over these colours alone: counts, ramp lengths and
                                           medians of colours 0 to colours - 1; isolated[] is 0 past them */
    shadegen_colour_report colour[256]; /* colour[c] for c below `colours`; zero past them */
} shadegen_palette_report_n;

/*
 * The report on the palette's first `colours` entries, as shadegen_table_n
 * tables them, naming each colour: its steps, ramp lengths, whether it ends
 * a ramp or is isolated, and which earlier entry it repeats. With colours =
 * 256 the summary is exactly shadegen_report's. Statuses as for
 * shadegen_table_n.
 */
SHADEGEN_API shadegen_status shadegen_report_n(const uint8_t palette[768], int colours, int bits,
                                               shadegen_palette_report_n* report);

/*
 * The palette doctor: which steps turn a colour's hue, and colours that
 * mend them. A step c -> d (d another colour: c's lighter or darker step,
 * as shadegen_step_maps_n gives them) is a hue jump when both colours have
 * a chroma of at least 0.04 in OKLab and their hues differ by more than 60
 * degrees: shading along it turns one colour into another, a green into a
 * maroon. Colours are taken into OKLab from their 8-bit sRGB values by the
 * standard sRGB curve and Bjorn Ottosson's published matrices (a 6-bit
 * palette's components widened first, v << 2 | v >> 4); chroma is
 * sqrt(a^2 + b^2) and hue atan2(b, a). Every machine gives the same answer:
 * the arithmetic is IEEE's four operations and square roots alone.
 *
 * lighter_jump[c] (darker_jump[c]) is 1 where colour c's lighter (darker)
 * step is a hue jump, 0 elsewhere, and 0 from `colours` on. Statuses as for
 * shadegen_step_maps_n.
 */
SHADEGEN_API shadegen_status shadegen_hue_jumps_n(const uint8_t palette[768], int colours, int bits,
                                                  uint8_t lighter_jump[256], uint8_t darker_jump[256]);

/*
 * The palette mended: `mended` (768 bytes) gets its first `colours` entries
 * as they are, then colours added after them (never past 256) whose steps,
 * with the palette's own, leave as few hue jumps as a search finds, adding
 * as few colours as it can; then zero. They are in `bits`, as the palette
 * is. *mended_colours is how many the mended palette has: `colours` for a
 * palette without hue jumps, which gets none. Each colour added is lighter
 * or darker in all three components than a colour whose step jumps, so
 * that it becomes its step: along the colour's own hue, half way round to
 * the hue it jumped to, or nearly grey. Statuses as for shadegen_table_n
 * (a null mended_colours too); `mended` may be `palette`.
 */
SHADEGEN_API shadegen_status shadegen_mend_n(const uint8_t palette[768], int colours, int bits, uint8_t mended[768],
                                             int* mended_colours);

/* A sentence saying what `status` means; never null. */
SHADEGEN_API const char* shadegen_status_message(shadegen_status status);

/* The library's version as SHADEGEN_VERSION counts it, and as text. */
SHADEGEN_API unsigned shadegen_version(void);
SHADEGEN_API const char* shadegen_version_string(void);

#ifdef __cplusplus
}
#endif

/* NOLINTEND(modernize-use-using,modernize-deprecated-headers) */

#endif /* SHADEGEN_H */

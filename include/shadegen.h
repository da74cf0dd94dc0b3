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
 * Every call is reentrant and safe from any thread: the library keeps no
 * state, allocates nothing, prints nothing and never exits. Pointers are
 * checked: a null one gets SHADEGEN_ERR_NULL. A call that returns anything
 * but SHADEGEN_OK leaves its outputs as they were (shadegen_pcx_decode
 * excepted, as it says). Outputs may overlap inputs, but for the pixels of
 * shadegen_pcx_decode.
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
#define SHADEGEN_VERSION_MINOR 1
#define SHADEGEN_VERSION_PATCH 0
#define SHADEGEN_VERSION_STRING "1.1.0"
/* MAJOR * 10000 + MINOR * 100 + PATCH, as shadegen_version() returns it. */
#define SHADEGEN_VERSION 10100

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

/* What a call says of its inputs. The numbers are stable. */
typedef enum shadegen_status {
    SHADEGEN_OK = 0,
    SHADEGEN_ERR_NULL = 1,              /* a pointer that must not be null is */
    SHADEGEN_ERR_BITS = 2,              /* bits is neither 6 nor 8 */
    SHADEGEN_ERR_RANGE = 3,             /* a 6-bit palette holds a value over 63 */
    SHADEGEN_ERR_NO_PALETTE = 4,        /* fewer than 768 bytes: no palette at the end */
    SHADEGEN_ERR_NOT_PCX = 5,           /* no PCX header */
    SHADEGEN_ERR_PCX_ENCODING = 6,      /* a PCX encoding other than run-length */
    SHADEGEN_ERR_PCX_DIMENSIONS = 7,    /* impossible PCX bounds or line length */
    SHADEGEN_ERR_PCX_TOO_LARGE = 8,     /* over 8192 pixels a side or 16,777,216 in all */
    SHADEGEN_ERR_PCX_TRUNCATED = 9,     /* the image data ends early */
    SHADEGEN_ERR_PCX_KIND = 10,         /* not an 8-bit single-plane image: nothing to decode */
    SHADEGEN_ERR_BUFFER_SIZE = 11,      /* an output buffer of the wrong size */
    SHADEGEN_ERR_PALETTE_FORMAT = 12,   /* a file in none of the palette formats */
    SHADEGEN_ERR_TOO_MANY_COLOURS = 13, /* a palette file of more than 256 colours */
    SHADEGEN_ERR_PALETTE_ENTRY = 14,    /* a line or field of a palette file that is not what it should be */
    SHADEGEN_ERR_PALETTE_EMPTY = 15     /* a palette file of no colours */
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
 * the table. Statuses as for shadegen_table. `lighter` and `darker` must
 * not be the same array.
 */
SHADEGEN_API shadegen_status shadegen_step_maps(const uint8_t palette[768], int bits, uint8_t lighter[256],
                                                uint8_t darker[256]);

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

/* The formats shadegen_palette_file_read knows. */
typedef enum shadegen_palette_format {
    SHADEGEN_PALETTE_PCX = 1,  /* a PCX image: its last 768 bytes, as the shadegen program takes them */
    SHADEGEN_PALETTE_RAW = 2,  /* exactly 768 bytes: red, green, blue of 256 colours */
    SHADEGEN_PALETTE_ACT = 3,  /* Adobe colour table of 772 bytes, with its number of colours */
    SHADEGEN_PALETTE_GIMP = 4, /* GIMP palette: "GIMP Palette", then "R G B name" lines */
    SHADEGEN_PALETTE_JASC = 5, /* JASC-PAL: "JASC-PAL", a version, a count, then "R G B" lines */
    SHADEGEN_PALETTE_HEX = 6   /* a list of colours, "RRGGBB" or "#RRGGBB" a line */
} shadegen_palette_format;

/* A palette read from a file. */
typedef struct shadegen_palette_file {
    uint8_t palette[768];           /* 8-bit red, green, blue; black past `colours` */
    int colours;                    /* how many colours the file gave, 1 to 256 */
    shadegen_palette_format format; /* which format it was */
} shadegen_palette_file;

/*
 * The palette of a file in memory in any of the formats artists keep
 * palettes in (shadegen_palette_format), told apart by their contents.
 * Components are 8-bit in all of them: pass the palette on with bits = 8.
 * A file of fewer than 256 colours fills the rest with black. Statuses:
 * SHADEGEN_ERR_PALETTE_FORMAT for a file in none of the formats,
 * SHADEGEN_ERR_TOO_MANY_COLOURS past 256 colours, SHADEGEN_ERR_PALETTE_ENTRY
 * for a colour that is malformed or over 255 (or a count it does not keep),
 * SHADEGEN_ERR_PALETTE_EMPTY for none at all.
 */
SHADEGEN_API shadegen_status shadegen_palette_file_read(const uint8_t* file, size_t size, shadegen_palette_file* out);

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

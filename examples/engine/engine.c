/*
 * engine: what a game engine does with libshadegen. It loads a 256-colour
 * PCX image, makes the shading table of its palette, shades a few pixels
 * of the image darker and lighter, prints them, and writes the table.
 *
 *   engine PCXFILE TABLEFILE
 */
#include <stdio.h>
#include <stdlib.h>

#include <shadegen.h>

static unsigned char* read_file(const char* path, size_t* size)
{
    FILE* in = fopen(path, "rb");
    unsigned char* bytes = NULL;
    size_t have = 0, room = 0, n;
    if (in == NULL)
        return NULL;
    do {
        if (have == room) {
            unsigned char* bigger = realloc(bytes, room = room * 2 + 65536);
            if (bigger == NULL) {
                free(bytes);
                fclose(in);
                return NULL;
            }
            bytes = bigger;
        }
        n = fread(bytes + have, 1, room - have, in);
        have += n;
    } while (n > 0);
    if (ferror(in)) {
        free(bytes);
        bytes = NULL;
    }
    fclose(in);
    *size = have;
    return bytes;
}

int main(int argc, char** argv)
{
    static uint8_t table[SHADEGEN_TABLE_SIZE];
    uint8_t palette[SHADEGEN_PALETTE_SIZE];
    shadegen_pcx_info info;
    uint8_t* pixels;
    unsigned char* file;
    size_t size = 0, i;
    shadegen_status status;
    FILE* out;
    const int offsets[] = {-8, -1, 0, 1, 8};

    if (argc != 3) {
        fputs("usage: engine pcxfile tablefile\n", stderr);
        return 2;
    }
    file = read_file(argv[1], &size);
    if (file == NULL) {
        fprintf(stderr, "engine: cannot read %s\n", argv[1]);
        return 1;
    }

    /* The table, in one call, from the palette at the end of the file. */
    status = shadegen_pcx_palette(file, size, palette);
    if (status == SHADEGEN_OK)
        status = shadegen_table(palette, 8, table);
    if (status == SHADEGEN_OK)
        status = shadegen_pcx_header(file, size, &info);
    if (status != SHADEGEN_OK || !info.indexed_8bit) {
        fprintf(stderr, "engine: %s: %s\n", argv[1],
                status != SHADEGEN_OK ? shadegen_status_message(status) : "not an 8-bit image");
        free(file);
        return 1;
    }
    pixels = malloc((size_t)info.width * info.height);
    status =
        pixels == NULL ? SHADEGEN_ERR_NULL : shadegen_pcx_decode(file, size, pixels, (size_t)info.width * info.height);
    free(file);
    if (status != SHADEGEN_OK) {
        fprintf(stderr, "engine: %s: %s\n", argv[1], shadegen_status_message(status));
        free(pixels);
        return 1;
    }

    /* Shading a pixel is one lookup: table[256 * pixel + 128 + steps]. */
    printf("libshadegen %s, image %u x %u\n", shadegen_version_string(), (unsigned)info.width, (unsigned)info.height);
    for (i = 0; i < 4; ++i) {
        const size_t at = (size_t)info.width * info.height * (2 * i + 1) / 8;
        const uint8_t pixel = pixels[at];
        size_t j;
        printf("pixel %3u:", pixel);
        for (j = 0; j < sizeof offsets / sizeof offsets[0]; ++j)
            printf("  %+d -> %3u", offsets[j], table[256 * pixel + SHADEGEN_CENTRE + offsets[j]]);
        printf("\n");
    }
    free(pixels);

    out = fopen(argv[2], "wb");
    if (out == NULL || fwrite(table, 1, sizeof table, out) != sizeof table || fclose(out) != 0) {
        fprintf(stderr, "engine: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

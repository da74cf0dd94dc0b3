/* Linked against shadegen.lib by Microsoft's kind of linker (lld-link), with
   no C library and no MinGW runtime: exits 0 when the DLL it imports from is
   the header's version and makes a table. */
#include <shadegen.h>

static uint8_t palette[SHADEGEN_PALETTE_SIZE];
static uint8_t table[SHADEGEN_TABLE_SIZE];

int probe(void)
{
    int i;
    for (i = 0; i < SHADEGEN_PALETTE_SIZE; ++i)
        palette[i] = (uint8_t)(i * 7);
    if (shadegen_version() != SHADEGEN_VERSION)
        return 2;
    if (shadegen_table(palette, 8, table) != SHADEGEN_OK || table[SHADEGEN_CENTRE] != 0 ||
        table[256 * 5 + SHADEGEN_CENTRE] != 5)
        return 3;
    return 0;
}

// A TypeScript user of the package's declarations, checked by tsc --noEmit.
import { init, table, readPalette, hueJumps, mend, ShadegenError } from "shadegen";

export async function shadesOf(file: Uint8Array): Promise<Uint8Array> {
  await init();
  const read: { format: string; colours: number; palette: Uint8Array; sixBit: boolean } = readPalette(file, 0);
  const bits: 6 | 8 = read.sixBit ? 6 : 8;
  const jumps: { lighter: Uint8Array; darker: Uint8Array } = hueJumps(read.palette, { colours: read.colours, bits });
  const mended: { palette: Uint8Array; colours: number } = mend(read.palette, { colours: read.colours, bits });
  const uses = jumps.lighter.some((j) => j !== 0) ? mended : read;
  try {
    return table(uses.palette, { colours: uses.colours, bits });
  } catch (error) {
    if (error instanceof ShadegenError) throw new Error(`status ${error.status}: ${error.message}`);
    throw error;
  }
}

export const fromBytes = (wasm: ArrayBuffer): Promise<void> => init(wasm);
export const fromModule = (wasm: WebAssembly.Module): Promise<void> => init(wasm);

// Writes files.json beside the show's files: for each of them its name, its size in bytes and its
// CRC-32, as the build made it. The page loads the show against it: the progress counts bytes of
// known sizes, whatever a server's compression does to what goes over the wire, and a file whose
// bytes are not those listed is damaged, and said to be, before the program reads it.
//
//   node list_files.mjs FOLDER NAME...
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const CRC_POLYNOMIAL = 0xEDB88320;  // CRC-32 as zip and PNG have it, bits reversed

const table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? CRC_POLYNOMIAL ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const byte of bytes) c = table[(c ^ byte) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Writes FOLDER/files.json for the files NAMES of FOLDER.
export function listFiles(folder, names) {
  const files = names.map((name) => {
    const bytes = readFileSync(path.join(folder, name));
    return { name, bytes: bytes.length, crc32: crc32(bytes) };
  });
  const list = path.join(folder, 'files.json');
  writeFileSync(`${list}.partial`, `${JSON.stringify({ files }, null, 1)}\n`);
  renameSync(`${list}.partial`, list);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, ...names] = process.argv.slice(2);
  if (!folder || names.length === 0) {
    console.error('list_files.mjs: usage: list_files.mjs FOLDER NAME...');
    process.exit(2);
  }
  listFiles(folder, names);
}

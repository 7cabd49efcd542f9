// Reads a BVH file with three.js's BVHLoader, an independent reader, and prints what it understood,
// one fact per line, for the host's tests:
//   frames N / frametime T / bone NAME PARENT OX OY OZ / rot FRAME BONE X Y Z W / pos FRAME BONE X Y Z
// Any complaint of the loader is a failure: it reports malformed files on the console and goes on.
import { readFileSync } from 'node:fs';
import { BVHLoader } from 'three/examples/jsm/loaders/BVHLoader.js';

for (const level of ['error', 'warn']) {
  console[level] = (...args) => {
    process.stderr.write(`BVHLoader ${level}: ${args.join(' ')}\n`);
    process.exit(2);
  };
}

const text = readFileSync(process.argv[2], 'utf8');
const { skeleton, clip } = new BVHLoader().parse(text);
const bones = skeleton.bones.filter((bone) => bone.name !== 'ENDSITE');
const out = [];
const rotations = clip.tracks.filter((track) => track.name.endsWith('.quaternion'));
const frames = rotations.length ? rotations[0].times.length : 0;
out.push(`frames ${frames}`);
out.push(`frametime ${frames > 1 ? rotations[0].times[1] - rotations[0].times[0] : 0}`);
for (const bone of bones) {
  const parent = bone.parent && bone.parent.isBone ? bone.parent.name : '-';
  out.push(`bone ${bone.name} ${parent} ${bone.position.x} ${bone.position.y} ${bone.position.z}`);
}
for (const track of clip.tracks) {
  const [name, property] = [track.name.slice(0, track.name.lastIndexOf('.')), track.name.slice(track.name.lastIndexOf('.') + 1)];
  const size = property === 'quaternion' ? 4 : 3;
  for (let frame = 0; frame < track.times.length; frame++) {
    const values = Array.from(track.values.slice(frame * size, frame * size + size));
    out.push(`${property === 'quaternion' ? 'rot' : 'pos'} ${frame} ${name} ${values.join(' ')}`);
  }
}
process.stdout.write(out.join('\n') + '\n');

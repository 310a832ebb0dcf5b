// The outside readers that run in Node, for the mesh tests: three.js's
// PLYLoader and GLTFLoader, and Khronos's glTF validator. Prints one JSON
// line per file.
//   node readers.mjs ply FILE...    the vertex colours, as bytes (0-255)
//   node readers.mjs gltf FILE...   the validator's counts and messages, and
//                                   what GLTFLoader loads: triangles, meshes,
//                                   whether COLOR_0 is there
//   node readers.mjs attributes FILE   what GLTFLoader loads of a glTF file's
//                                   one mesh: positions, normals, texture
//                                   coordinates and colours in index order,
//                                   and its material's colour, metalness and
//                                   roughness
//   node readers.mjs linear FILE...  the distinct vertex colours three.js
//                                   holds (linear red, green, blue) of a PLY
//                                   file (PLYLoader) or a glTF file's mesh
//                                   (GLTFLoader)
//   node readers.mjs obj FILE...     what OBJLoader (with MTLLoader for the
//                                   file's mtllib) loads: each mesh's material
//                                   colour and its distinct vertex colours
import { readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { PLYLoader } from 'three/examples/jsm/loaders/PLYLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';
import { OBJLoader } from 'three/examples/jsm/loaders/OBJLoader.js';
import { MTLLoader } from 'three/examples/jsm/loaders/MTLLoader.js';
import validator from 'gltf-validator';

// three's file loader (which reads the embedded data: URI buffer) reports
// progress with the browser's ProgressEvent, which Node lacks.
globalThis.ProgressEvent ??= class extends Event {
    constructor(type, init = {}) {
        super(type);
        Object.assign(this, init);
    }
};

function arrayBuffer(file) {
    const bytes = readFileSync(file);
    return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

function plyColours(file) {
    const geometry = new PLYLoader().parse(arrayBuffer(file));
    const colour = geometry.getAttribute('color');
    const out = [];
    if (colour)
        for (let i = 0; i < colour.count; ++i)
            out.push([colour.getX(i), colour.getY(i), colour.getZ(i)].map(c => Math.round(c * 255)));
    return { file: basename(file), vertices: geometry.getAttribute('position').count, colours: out };
}

async function gltf(file) {
    const bytes = new Uint8Array(readFileSync(file));
    const report = await validator.validateBytes(bytes, { uri: basename(file), maxIssues: 50 });
    const issues = report.issues;
    const loaded = await new GLTFLoader().parseAsync(arrayBuffer(file), '');
    let triangles = 0, meshes = 0, colours = true, normals = true;
    loaded.scene.traverse(node => {
        if (!node.isMesh)
            return;
        meshes += 1;
        const g = node.geometry;
        triangles += (g.index ? g.index.count : g.getAttribute('position').count) / 3;
        colours = colours && !!g.getAttribute('color');
        normals = normals && !!g.getAttribute('normal');
    });
    return {
        file: basename(file), errors: issues.numErrors, warnings: issues.numWarnings,
        messages: issues.messages.filter(m => m.severity <= 1)
            .map(m => `${m.code} ${m.pointer ?? ''} ${m.message}`).slice(0, 5),
        meshes, triangles, colours, normals,
    };
}

async function attributes(file) {
    const loaded = await new GLTFLoader().parseAsync(arrayBuffer(file), '');
    let mesh = null;
    loaded.scene.traverse(node => { if (node.isMesh) mesh = node; });
    const g = mesh.geometry;
    const order = g.index ? Array.from(g.index.array) : [...Array(g.getAttribute('position').count).keys()];
    const take = (name, n) => {
        const a = g.getAttribute(name);
        if (!a)
            return null;
        const get = [a.getX, a.getY, a.getZ, a.getW].slice(0, n);
        return order.map(i => get.map(f => f.call(a, i)));
    };
    const m = mesh.material;
    return {
        file: basename(file), position: take('position', 3), normal: take('normal', 3),
        uv: take('uv', 2), colour: take('color', 4),
        material: { colour: [m.color.r, m.color.g, m.color.b, m.opacity], metalness: m.metalness,
                    roughness: m.roughness },
    };
}

async function linear(file) {
    let colour;
    if (file.endsWith('.ply')) {
        colour = new PLYLoader().parse(arrayBuffer(file)).getAttribute('color');
    } else {
        const loaded = await new GLTFLoader().parseAsync(arrayBuffer(file), '');
        loaded.scene.traverse(node => { if (node.isMesh) colour = node.geometry.getAttribute('color'); });
    }
    const seen = new Map();
    for (let i = 0; colour && i < colour.count; ++i) {
        const c = [colour.getX(i), colour.getY(i), colour.getZ(i)];
        seen.set(c.join(','), c);
    }
    return { file: basename(file), colours: [...seen.values()].sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]) };
}

function obj(file) {
    const text = readFileSync(file, 'utf8');
    const loader = new OBJLoader();
    const mtllib = /^mtllib (.*)$/m.exec(text);
    if (mtllib) {
        const materials = new MTLLoader().parse(readFileSync(join(dirname(file), mtllib[1]), 'utf8'), '');
        materials.preload();
        loader.setMaterials(materials);
    }
    const meshes = [];
    loader.parse(text).traverse(node => {
        if (!node.isMesh)
            return;
        const c = node.material.color;
        const a = node.geometry.getAttribute('color');
        const seen = new Map();
        for (let i = 0; a && i < a.count; ++i) {
            const v = [a.getX(i), a.getY(i), a.getZ(i)].map(x => Math.round(x * 1000) / 1000);
            seen.set(v.join(','), v);
        }
        meshes.push({ material: [c.r, c.g, c.b], vertexColours: [...seen.values()].sort() });
    });
    return { file: basename(file), meshes };
}

const [what, ...files] = process.argv.slice(2);
const read = { ply: plyColours, gltf, attributes, linear, obj }[what];
for (const file of files)
    console.log(JSON.stringify(await read(file)));

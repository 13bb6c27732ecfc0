// Bundles the modules of the page, the game's worker and the site into
// scripts, with esbuild.
import path from 'node:path';
import * as esbuild from 'esbuild';

// An esbuild plugin that gives each import path of provided what it names:
// a file ({ path }) or a module's text ({ contents }).
function provide(provided) {
  const names = Object.keys(provided).map((name) => name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  return {
    name: 'provide',
    setup(build) {
      build.onResolve({ filter: new RegExp(`^(${names.join('|')})$`) }, ({ path: name }) => {
        const { path: file, contents } = provided[name];
        return contents === undefined ? { path: path.resolve(file) } : { path: name, namespace: 'provide' };
      });
      build.onLoad({ filter: /.*/, namespace: 'provide' }, ({ path: name }) => ({ contents: provided[name].contents }));
    },
  };
}

// Resolves to the text of the script bundled from the module entry, with
// the import paths of provided, in format (iife, a script, unless told),
// minified, after banner (the licences of the packages that it holds), each
// global name of define standing for the expression that it gives, and an
// iife's exports given as the global variable exposed, if named; fails on
// a script that would end the element that it stands in.
export async function bundle(entry, provided = {}, format = 'iife', banner = '', define = {}, exposed = undefined) {
  const { outputFiles } = await esbuild.build({
    entryPoints: [entry], bundle: true, format, minify: true, write: false, legalComments: 'none', logLevel: 'warning',
    plugins: Object.keys(provided).length > 0 ? [provide(provided)] : [], banner: { js: banner }, define,
    globalName: exposed,
  });
  const { text } = outputFiles[0];
  if (/<\/script/i.test(text)) {
    throw new Error(`the script of ${entry} holds "</script", which would end its element`);
  }
  return text;
}

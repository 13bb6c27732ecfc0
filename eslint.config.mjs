// eslint's settings for every script of the project, each an ES module:
// the page's, which run in a browser, a worker or node, and the tools,
// tests and bench, which run in node. The one script that is not is the
// game's host under node, which emscripten joins into the game's own.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build/', 'node_modules/'] },
  js.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2024,
      sourceType: 'module',
      globals: { ...globals.node },
    },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      eqeqeq: 'error',
      curly: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
      strict: ['error', 'global'],
    },
  },
  {
    files: ['web/page/**/*.js', 'web/site/register_service_worker.js', 'web/site/site_page.js', 'bench/bare_terminal.mjs'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['web/game_worker/**/*.js'],
    languageOptions: { globals: { ...globals.worker } },
  },
  {
    files: ['web/site/service_worker.js'],
    languageOptions: { globals: { ...globals.serviceworker } },
  },
  {
    // Run inside the game's JavaScript under node, whose names it uses.
    files: ['web/node/host.js'],
    languageOptions: { sourceType: 'script' },
  },
  {
    // Functions whose text runs in the page.
    files: ['tests/**/*.mjs', 'bench/*.mjs'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
];

// Audits the site with Lighthouse in its default mobile profile (a phone
// on a slow 4G line with a CPU 4x slower than a desktop whose benchmark
// index is 1500, less on a slower host), served with gzip on 127.0.0.1 as
// a host serves it, in the system's Chromium: the median score of RUNS
// runs in each of the four categories. Prints each category's score and
// the audits that lost it points, the medians of the page's timings (its
// first and largest paint, its total blocking time, its layout shift and
// its speed index), the long tasks of the run nearest the median and each
// run's CPU slowdown and host's benchmark index; exits 1 when a
// category scores below 95, as one audit on a shared machine is noisy
// (100 is the goal), or when the audit of its Content-Security-Policy
// (csp-xss) finds a way around it, an item of high severity, in any run.
//
// With --low-tier, the CPU is a low-tier phone's instead, as DevTools
// calibrates one: the host's own benchmark index over 264 times slower.
//
// Usage: node bench/lighthouse.mjs [--low-tier] SITE_FOLDER [RUNS]
import { parseArgs } from 'node:util';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { BROWSERS, median } from '../tests/browser/browsers.mjs';
import { serve } from '../tests/browser/site_server.mjs';

const { values: options, positionals } = parseArgs({ allowPositionals: true,
  options: { 'low-tier': { type: 'boolean', default: false } } });
const [siteFolder, runs = '3'] = positionals;
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
const FLOOR = 95;
// The timings reported, by their audits' names, and their units.
const TIMINGS = { 'first-contentful-paint': 'ms', 'largest-contentful-paint': 'ms', 'total-blocking-time': 'ms',
  'cumulative-layout-shift': '', 'speed-index': 'ms' };

// Lighthouse's CPU slowdown, 4x, is set for a desktop whose benchmark index
// is 1500 to 2000. On a slower host (a shared machine's index moves between
// about 800 and 1700 from one minute to the next) the slowdown is scaled
// down in proportion, so that the phone audited stays the same.
const CALIBRATED_INDEX = 1500;
// The benchmark index of DevTools' low-tier phone.
const LOW_TIER_INDEX = 264;

// Returns the CPU slowdown for a host of benchmark index.
function slowdownFor(index) {
  return options['low-tier'] ? index / LOW_TIER_INDEX : 4 * Math.min(1, index / CALIBRATED_INDEX);
}

// Resolves to the report of one run of Lighthouse on url, in a Chromium
// of its own, with the CPU slowdown given.
async function audit(url, slowdown) {
  const { executablePath, options } = BROWSERS.chrome;
  const chrome = await chromeLauncher.launch({
    chromePath: executablePath,
    chromeFlags: ['--headless=new', ...options.args],
  });
  try {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' },
      { extends: 'lighthouse:default', settings: { throttling: { cpuSlowdownMultiplier: slowdown } } });
    return lhr;
  } finally {
    await chrome.kill();
  }
}

// Returns the lines that tell the median of each timing of reports, and
// the long tasks of report, the run nearest the median.
function timings(reports, report) {
  const lines = Object.entries(TIMINGS).map(([id, unit]) => {
    const values = reports.map((each) => each.audits[id].numericValue);
    const shown = (value) => (unit ? value.toFixed(0) : value.toFixed(3));
    return `${id}: ${shown(median(values))}${unit} (runs: ${values.map(shown).join(' ')})`;
  });
  const tasks = report.audits['long-tasks']?.details?.items ?? [];
  lines.push(`long tasks: ${tasks.map(({ url, startTime, duration }) =>
    `${duration.toFixed(0)} ms at ${startTime.toFixed(0)} ms (${url})`).join('; ') || 'none'}`);
  return lines;
}

// Returns the items of high severity that the audit "Ensure CSP is
// effective against XSS attacks" found in any run, each with its
// directive: ways around the page's Content-Security-Policy.
function policyBypasses(reports) {
  const items = reports.flatMap((report) => report.audits['csp-xss'].details?.items ?? []);
  return [...new Set(items.filter(({ severity }) => severity === 'High')
    .map(({ directive, description }) => `${directive ?? ''} ${description?.value ?? description}`.trim()))];
}

// Returns the lines that name the audits of a category that lost points.
function losses(report, category) {
  return report.categories[category].auditRefs.filter(({ weight, id }) =>
    weight > 0 && report.audits[id].score !== null && report.audits[id].score < 1)
    .map(({ id }) => `  ${id}: ${report.audits[id].score} ${report.audits[id].displayValue ?? ''}`.trimEnd());
}

async function main() {
  const host = await serve(siteFolder, { gzip: true });
  const reports = [];
  try {
    // A first run, not reported, measures the host; each run after it
    // takes its slowdown from the one before.
    let index = (await audit(host.url, 4)).environment.benchmarkIndex;
    for (let run = 0; run < Number(runs); run++) {
      reports.push(await audit(host.url, slowdownFor(index)));
      index = reports.at(-1).environment.benchmarkIndex;
    }
  } finally {
    await host.close();
  }
  let failed = false;
  for (const category of CATEGORIES) {
    const scores = reports.map((report) => Math.round(report.categories[category].score * 100));
    const score = median(scores);
    // The report of the run nearest the median, for what lost points.
    const nearest = scores.reduce((best, each, run) =>
      (Math.abs(each - score) < Math.abs(scores[best] - score) ? run : best), 0);
    const middle = reports[nearest];
    console.log(`${category}: ${score} (runs: ${scores.join(' ')}; at least ${FLOOR}, 100 the goal)`);
    console.log(losses(middle, category).join('\n') || '  no audit lost points');
    failed ||= score < FLOOR;
  }
  const unsafe = policyBypasses(reports);
  console.log(`csp-xss: ${unsafe.length === 0 ? 'no item of high severity' : unsafe.join('; ')}`);
  failed ||= unsafe.length > 0;
  const scores = reports.map((report) => report.categories.performance.score);
  const nearest = scores.indexOf([...scores].sort()[Math.floor(scores.length / 2)]);
  console.log(timings(reports, reports[nearest]).join('\n'));
  console.log(`the CPU slowdown of each run: ${reports.map((report) =>
    report.configSettings.throttling.cpuSlowdownMultiplier.toFixed(2)).join(' ')}, from the host's benchmark index ` +
    `before it (${options['low-tier'] ? `its index over ${LOW_TIER_INDEX}` : `4x at ${CALIBRATED_INDEX} or more`
    }); the index in each: ${
      reports.map((report) => report.environment.benchmarkIndex.toFixed(0)).join(' ')}`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

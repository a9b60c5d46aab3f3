// Prints the tonal-spot roles of the reference library for each seed given as AARRGGBB hex:
// one line per role, "<seed> <light|dark> <role> <AARRGGBB>". An argument "c=<level>" sets the
// contrast level (-1..1, default 0) for the seeds after it.
import {
  Hct,
  MaterialDynamicColors,
  SchemeTonalSpot,
} from '@material/material-color-utilities';

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'surface', 'onSurface', 'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer',
  'surfaceContainerHigh', 'surfaceContainerHighest',
  'onSurfaceVariant', 'outline', 'outlineVariant', 'shadow', 'scrim',
  'inverseSurface', 'inverseOnSurface', 'inversePrimary', 'surfaceTint',
];

const hex = (argb) => (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');

let contrast = 0.0;
for (const arg of process.argv.slice(2)) {
  if (arg.startsWith('c=')) {
    contrast = parseFloat(arg.slice(2));
    continue;
  }
  const seed = parseInt(arg, 16) >>> 0;
  for (const dark of [false, true]) {
    const scheme = new SchemeTonalSpot(Hct.fromInt(seed), dark, contrast);
    for (const role of roles) {
      const argb = MaterialDynamicColors[role].getArgb(scheme);
      console.log(`${hex(seed)} ${dark ? 'dark' : 'light'} ${role} ${hex(argb)}`);
    }
  }
}

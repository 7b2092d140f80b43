-- The plant's schemas and the dialect's support schema on a PostgreSQL server, with the
-- catalogue of the stored units that the translator reads to know their names, arguments and
-- results. Run again on a database that has them, it changes nothing.

CREATE SCHEMA IF NOT EXISTS korva;
CREATE SCHEMA IF NOT EXISTS korva_fis;
CREATE SCHEMA IF NOT EXISTS korva_mat;
CREATE SCHEMA IF NOT EXISTS korva_pcp;
CREATE SCHEMA IF NOT EXISTS korva_pec;
CREATE SCHEMA IF NOT EXISTS korva_ven;
CREATE SCHEMA IF NOT EXISTS pa_dialect;

-- A stored unit: its name as the statements call it ("KORVA.PKG_KORVA.GET_EMPRESA"), whether it
-- is a function (else a procedure), how many arguments it takes, and whether its result is a
-- number (a text compared with it is converted to a number).
CREATE TABLE IF NOT EXISTS pa_dialect.unit_catalogue (
    name TEXT PRIMARY KEY,
    is_function INTEGER NOT NULL,
    min_args INTEGER NOT NULL,
    max_args INTEGER NOT NULL,
    numeric_result INTEGER NOT NULL DEFAULT 0
);

-- A package variable ("KORVA_PCP.PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO"), kept per session in
-- the setting pa_pkg.<schema>__<package>__<variable>, with its initial value.
CREATE TABLE IF NOT EXISTS pa_dialect.package_variable_catalogue (
    name TEXT PRIMARY KEY,
    initial TEXT,
    is_number INTEGER NOT NULL DEFAULT 0
);

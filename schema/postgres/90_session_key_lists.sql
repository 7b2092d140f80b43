-- Runs after the plant schema's tables (the scripts of this folder from 90 on do).
--
-- korva.clausula_in holds the key lists a session writes and then reads for itself (the
-- acquisition thread's candidate orders, key 9: a delete, the inserts and the order queries
-- are separate statements). On a server that several stations share, one station's list must
-- not be another's: each session sees and writes only its own rows. (Sessions of roles that
-- bypass row security, such as superusers, see every row, as without this.)
ALTER TABLE korva.clausula_in ADD COLUMN IF NOT EXISTS sessao INTEGER NOT NULL
    DEFAULT pg_backend_pid();
ALTER TABLE korva.clausula_in ENABLE ROW LEVEL SECURITY;
ALTER TABLE korva.clausula_in FORCE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS clausula_in_da_sessao ON korva.clausula_in;
CREATE POLICY clausula_in_da_sessao ON korva.clausula_in
    USING (sessao = pg_backend_pid()) WITH CHECK (sessao = pg_backend_pid());

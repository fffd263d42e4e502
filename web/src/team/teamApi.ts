import { api } from '../api/client';
import { currentLockMinutes } from '../auth/lockMinutes';
import type { Role } from '../shell/gate';
import type { Access } from './access';

export interface Member {
  user_id: string;
  role: Role;
  name: string | null;
  email: string | null;
  login_id: string | null;
  joined_at: string;
  access: Access;
  template: string | null;
}

export interface TeamAnswer {
  my_role: Role;
  my_access: Access;
  can_manage: boolean;
  members: Member[];
  invitations: unknown[];
  seats: { used: number; max: number | null; plan: string | null };
  staff_logins: boolean;
}

export interface NewStaff {
  name: string;
  login_id: string;
  password: string;
  template: string;
}

const memberPath = (userId: string) => `/api/team/members/${encodeURIComponent(userId)}`;

export const getTeam = () => api.get<TeamAnswer>('/api/team');
export const addStaff = (body: NewStaff) => api.post<{ member: Member }>('/api/team/staff', body);
export const changeAccess = (userId: string, body: { template?: string; access?: Access }) =>
  api.patch<{ member: Member }>(memberPath(userId), body);
export const removeMember = (userId: string) => api.del<{ ok: true }>(memberPath(userId));
export const setMemberPassword = (userId: string, password: string) =>
  api.post<{ ok: true }>(`${memberPath(userId)}/password`, { password });
export const setOwnerLogin = (body: { name: string; loginId: string; password: string }) =>
  api.post<{ person: unknown }>('/api/app/owner-login', { ...body, lock_minutes: currentLockMinutes() });
